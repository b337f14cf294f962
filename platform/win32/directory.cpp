// Directory search through FindFirstFileA: the system's wildcards and order.
#include "platform/win32/windows_api.h"

#include <cstring>

#include "platform/platform.h"

namespace platform {
namespace {

void Describe(const WIN32_FIND_DATAA& found, FindData* data) {
  // Reduces the system's attribute bits to one of two values: a hidden or read-only file comes out
  // as normal, and a directory as a directory whatever else is set.
  data->attributes = (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0 ? kFileAttributeDirectory
                                                                                : kFileAttributeNormal;
  data->sizeHigh = found.nFileSizeHigh;
  data->sizeLow = found.nFileSizeLow;
  // Equal array sizes let the copy below take the whole name, terminator included, without a
  // length check.
  static_assert(sizeof found.cFileName == sizeof data->fileName);
  std::memcpy(data->fileName, found.cFileName, sizeof data->fileName);
}

}  // namespace

FindHandle FindFirstFile(const char* pattern, FindData* data) {
  if (pattern == nullptr || data == nullptr) {
    ::SetLastError(ERROR_INVALID_PARAMETER);
    return kInvalidFind;
  }
  WIN32_FIND_DATAA found;
  const HANDLE search = ::FindFirstFileA(pattern, &found);
  // The system's last error is left in place for the caller, and data is not touched.
  if (search == INVALID_HANDLE_VALUE) return kInvalidFind;
  Describe(found, data);
  return reinterpret_cast<FindHandle>(search);
}

bool FindNextFile(FindHandle search, FindData* data) {
  if (data == nullptr) {
    ::SetLastError(ERROR_INVALID_PARAMETER);
    return false;
  }
  WIN32_FIND_DATAA found;
  // False means either the end of the search or a failure; the last error, ERROR_NO_MORE_FILES at
  // the end, tells them apart. data then still holds the previous entry.
  if (!::FindNextFileA(reinterpret_cast<HANDLE>(search), &found)) return false;
  Describe(found, data);
  return true;
}

bool FindClose(FindHandle search) { return ::FindClose(reinterpret_cast<HANDLE>(search)) != FALSE; }

}  // namespace platform
