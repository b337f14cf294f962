// Profile strings through the system's INI functions.
#include "platform/win32/windows_api.h"

#include "platform/platform.h"

namespace platform {

uint32_t GetPrivateProfileString(const char* section, const char* key, const char* defaultValue,
                                 char* buffer, uint32_t size, const char* path) {
  if (buffer == nullptr || size == 0) return 0;
  // A null section or key would list names instead of reading a value.
  if (section == nullptr || key == nullptr || path == nullptr) {
    ::SetLastError(ERROR_INVALID_PARAMETER);
    buffer[0] = '\0';
    return 0;
  }
  return ::GetPrivateProfileStringA(section, key, defaultValue != nullptr ? defaultValue : "", buffer, size, path);
}

bool WritePrivateProfileString(const char* section, const char* key, const char* value,
                               const char* path) {
  // A null key or value would delete a section or a key instead of writing.
  if (section == nullptr || key == nullptr || value == nullptr || path == nullptr) {
    ::SetLastError(ERROR_INVALID_PARAMETER);
    return false;
  }
  return ::WritePrivateProfileStringA(section, key, value, path) != FALSE;
}

}  // namespace platform
