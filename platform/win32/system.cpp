// Version, clock, environment and the other small system services.
#include "platform/win32/windows_api.h"

#include <atomic>
#include <cstdlib>
#include <mutex>

#include "platform/platform.h"
#include "platform/test_hooks.h"

namespace platform {
namespace {

std::mutex gVersionMutex;
constinit bool gVersionSet = false;  // by a test
constinit OsVersion gVersion = {};
constinit std::atomic<StructuredExceptionTranslator> gTranslator{nullptr};

}  // namespace

bool IsDBCSLeadByte(uint8_t byte) { return ::IsDBCSLeadByte(byte) != FALSE; }

bool GetVersion(OsVersion* version) {
  if (version == nullptr) return false;
  {
    std::lock_guard lock(gVersionMutex);
    if (gVersionSet) {
      *version = gVersion;
      return true;
    }
  }
  OSVERSIONINFOA info{};
  info.dwOSVersionInfoSize = sizeof info;
  if (!::GetVersionExA(&info)) return false;
  *version = {info.dwPlatformId, info.dwMajorVersion, info.dwMinorVersion};
  return true;
}

uint32_t GetTickCount() { return ::GetTickCount(); }

const char* GetEnvironmentVariable(const char* name) { return name != nullptr ? std::getenv(name) : nullptr; }

// MinGW has no compiler support for translating structured exceptions: the
// translator is recorded, as on Linux.
void SetStructuredExceptionTranslator(StructuredExceptionTranslator translator) { gTranslator = translator; }

namespace test {

void SetReportedVersion(const OsVersion* version) {
  std::lock_guard lock(gVersionMutex);
  gVersionSet = version != nullptr;
  if (version != nullptr) gVersion = *version;
}

}  // namespace test
}  // namespace platform
