// Files through CreateFileA and its companions; handles are the system's own.
#include "platform/win32/windows_api.h"

#include "platform/platform.h"

namespace platform {

FileHandle CreateFile(const char* path, uint32_t access, uint32_t share, uint32_t disposition) {
  if (path == nullptr) {
    ::SetLastError(ERROR_INVALID_PARAMETER);
    return kInvalidFile;
  }
  const HANDLE file = ::CreateFileA(path, access, share, nullptr, disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
  return reinterpret_cast<FileHandle>(file);
}

bool ReadFile(FileHandle file, void* buffer, uint32_t count, uint32_t* transferred) {
  DWORD done = 0;
  const bool read = ::ReadFile(reinterpret_cast<HANDLE>(file), buffer, count, &done, nullptr) != FALSE;
  if (transferred != nullptr) *transferred = done;
  return read;
}

bool WriteFile(FileHandle file, const void* buffer, uint32_t count, uint32_t* transferred) {
  DWORD done = 0;
  const bool written = ::WriteFile(reinterpret_cast<HANDLE>(file), buffer, count, &done, nullptr) != FALSE;
  if (transferred != nullptr) *transferred = done;
  return written;
}

uint32_t SetFilePointer(FileHandle file, int32_t distance, uint32_t method) {
  return ::SetFilePointer(reinterpret_cast<HANDLE>(file), distance, nullptr, method);
}

uint32_t GetFileSize(FileHandle file) { return ::GetFileSize(reinterpret_cast<HANDLE>(file), nullptr); }

bool CloseHandle(FileHandle file) { return ::CloseHandle(reinterpret_cast<HANDLE>(file)) != FALSE; }

uint32_t GetLastError() { return ::GetLastError(); }

}  // namespace platform
