// Version, clock, environment and the other small system services.
#include <time.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>

#include "platform/hook_state.h"
#include "platform/platform.h"

namespace platform {
namespace {

constinit std::atomic<StructuredExceptionTranslator> gTranslator{nullptr};

// "platform.major.minor", three decimal numbers; false for anything else.
bool ParseVersion(const char* text, OsVersion* version) {
  uint32_t parts[3];
  for (int i = 0; i < 3; ++i) {
    if (*text < '0' || *text > '9') return false;
    uint64_t value = 0;
    while (*text >= '0' && *text <= '9') {
      value = value * 10 + static_cast<uint64_t>(*text++ - '0');
      // Tested after each digit, so value is at most UINT32_MAX before the next multiplication and
      // the 64-bit sum cannot wrap; 4294967296 is refused at its last digit.
      if (value > UINT32_MAX) return false;
    }
    parts[i] = static_cast<uint32_t>(value);
    // A dot must follow the first two numbers and the terminator the third: "5.1" fails at its
    // second number, which ends in the terminator, and "5.1.2x" fails at the x.
    if (*text != (i < 2 ? '.' : '\0')) return false;
    ++text;
  }
  *version = {parts[0], parts[1], parts[2]};
  return true;
}

}  // namespace

bool IsDBCSLeadByte(uint8_t /*byte*/) { return false; }

bool GetVersion(OsVersion* version) {
  if (version == nullptr) return false;
  if (hooks::ReportedVersion(version)) return true;
  const char* text = std::getenv("TINTEX_WINDOWS_VERSION");
  if (text == nullptr || !ParseVersion(text, version)) *version = {kPlatformWin32NT, 4, 0};
  return true;
}

uint32_t GetTickCount() {
  timespec now;
  clock_gettime(CLOCK_MONOTONIC, &now);
  const uint64_t milliseconds =
      static_cast<uint64_t>(now.tv_sec) * 1000u + static_cast<uint64_t>(now.tv_nsec) / 1000000u;
  // Keeps the low 32 bits, so the count starts again from 0 every 4294967296 ms, about 49.7 days;
  // intervals come out right only as unsigned differences.
  return static_cast<uint32_t>(milliseconds);
}

const char* GetEnvironmentVariable(const char* name) { return name != nullptr ? std::getenv(name) : nullptr; }

void SetStructuredExceptionTranslator(StructuredExceptionTranslator translator) { gTranslator = translator; }

}  // namespace platform
