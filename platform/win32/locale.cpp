// Locale comparison through CompareStringA under the user's locale.
#include "platform/win32/windows_api.h"

#include "platform/platform.h"

namespace platform {

int CompareString(uint32_t locale, uint32_t flags, const char* a, int lengthA, const char* b, int lengthB) {
  if (a == nullptr || b == nullptr) {
    ::SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  return ::CompareStringA(locale, flags, a, lengthA, b, lengthB);
}

}  // namespace platform
