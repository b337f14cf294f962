// Version, clock, environment and the other small system services.
#include "platform/win32/windows_api.h"

#include <atomic>
#include <cstdlib>

#include "platform/hook_state.h"
#include "platform/platform.h"

namespace platform {
namespace {

constinit std::atomic<StructuredExceptionTranslator> gTranslator{nullptr};

}  // namespace

bool IsDBCSLeadByte(uint8_t byte) { return ::IsDBCSLeadByte(byte) != FALSE; }

bool GetVersion(OsVersion* version) {
  if (version == nullptr) return false;
  if (hooks::ReportedVersion(version)) return true;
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

}  // namespace platform
