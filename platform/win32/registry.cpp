// The registry through the system's registry functions.
#include "platform/win32/windows_api.h"

#include "platform/platform.h"

namespace platform {
namespace {

HKEY Key(RegistryKey key) { return reinterpret_cast<HKEY>(key); }

}  // namespace

long RegCreateKey(RegistryKey root, const char* subKey, RegistryKey* key, bool* existed) {
  if (key == nullptr || subKey == nullptr) return kErrorInvalidParameter;
  *key = 0;
  HKEY opened = nullptr;
  DWORD disposition = 0;
  // Opens the key if it exists and creates it otherwise; disposition tells which. On failure the
  // caller's key stays 0 and existed is not written.
  const LONG result = ::RegCreateKeyExA(Key(root), subKey, 0, nullptr, REG_OPTION_NON_VOLATILE,
                                        KEY_READ | KEY_WRITE, nullptr, &opened, &disposition);
  if (result != ERROR_SUCCESS) return result;
  *key = reinterpret_cast<RegistryKey>(opened);
  if (existed != nullptr) *existed = disposition == REG_OPENED_EXISTING_KEY;
  return kErrorSuccess;
}

long RegQueryValue(RegistryKey key, const char* name, uint32_t* type, uint8_t* data, uint32_t* size) {
  if (data != nullptr && size == nullptr) return kErrorInvalidParameter;
  DWORD valueType = 0;
  // size works both ways: it brings in the capacity of data and takes back the size of the value.
  DWORD valueSize = size != nullptr ? *size : 0;
  const LONG result = ::RegQueryValueExA(Key(key), name, nullptr, &valueType, data, size != nullptr ? &valueSize : nullptr);
  // ERROR_MORE_DATA also delivers the needed size, so the caller can enlarge its buffer and ask
  // again: a 10-byte value read into 4 bytes sets size to 10. Other errors leave type and size as
  // they were.
  if (result == ERROR_SUCCESS || result == ERROR_MORE_DATA) {
    if (type != nullptr) *type = valueType;
    if (size != nullptr) *size = valueSize;
  }
  return result;
}

long RegSetValue(RegistryKey key, const char* name, uint32_t type, const uint8_t* data, uint32_t size) {
  // Null data is accepted only for an empty value. For string types the size has to count the
  // terminating NUL.
  if (data == nullptr && size > 0) return kErrorInvalidParameter;
  return ::RegSetValueExA(Key(key), name, 0, type, data, size);
}

long RegDeleteValue(RegistryKey key, const char* name) { return ::RegDeleteValueA(Key(key), name); }

long RegCloseKey(RegistryKey key) {
  // The predefined root was never opened by RegCreateKey, so closing it succeeds without reaching
  // the system.
  if (key == kHkeyCurrentUser) return kErrorSuccess;
  return ::RegCloseKey(Key(key));
}

}  // namespace platform
