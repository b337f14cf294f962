// The module's resources, compiled into it by the resource compiler and read
// through FindResourceA and LoadResource.
#include "platform/win32/windows_api.h"

#include "platform/platform.h"

namespace platform {

bool FindResource(ModuleHandle module, uint32_t type, const char* name, ResourceData* out) {
  if (module == nullptr || name == nullptr || out == nullptr) {
    ::SetLastError(ERROR_INVALID_PARAMETER);
    return false;
  }
  const HMODULE library = static_cast<HMODULE>(module);
  // The type is a number carried in a pointer argument, so it has to fit in 16 bits; the name is
  // passed on as a string.
  const HRSRC found = ::FindResourceA(library, name, MAKEINTRESOURCEA(type));
  if (found == nullptr) return false;
  const HGLOBAL loaded = ::LoadResource(library, found);
  // Locking a resource only yields its address inside the loaded module. Nothing has to be
  // released, and the bytes stay valid for as long as the module stays loaded.
  const void* bytes = loaded != nullptr ? ::LockResource(loaded) : nullptr;
  if (bytes == nullptr) return false;
  *out = {static_cast<const char*>(bytes), static_cast<uint32_t>(::SizeofResource(library, found))};
  return true;
}

uint32_t LoadString(ModuleHandle module, uint32_t id, char* buffer, uint32_t size) {
  if (buffer == nullptr || size == 0) return 0;
  buffer[0] = '\0';
  if (module == nullptr) {
    ::SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  // A string that is too long is cut to size - 1 characters and terminated; an unknown id answers
  // 0.
  return static_cast<uint32_t>(::LoadStringA(static_cast<HMODULE>(module), id, buffer, static_cast<int>(size)));
}

}  // namespace platform
