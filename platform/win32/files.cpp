// Files through CreateFileA and its companions; handles are the system's own.
#include "platform/win32/windows_api.h"

#include <string>
#include <string_view>

#include "platform/platform.h"
#include "platform/win32/out_of_memory.h"

namespace platform {
namespace {

// The high half is widened before the shift, which would otherwise be out of range for 32 bits:
// Join(1, 5) is 4294967301.
uint64_t Join(DWORD high, DWORD low) { return uint64_t{high} << 32 | low; }

// A FILETIME counts steps of 100 nanoseconds from the start of 1601, so the result keeps that
// epoch and must not be compared with Unix times.
uint64_t Nanoseconds(const FILETIME& time) { return Join(time.dwHighDateTime, time.dwLowDateTime) * 100; }

bool Describe(HANDLE file, FileInformation* information) {
  BY_HANDLE_FILE_INFORMATION found;
  if (!::GetFileInformationByHandle(file, &found)) return false;
  information->volume = found.dwVolumeSerialNumber;
  information->index = Join(found.nFileIndexHigh, found.nFileIndexLow);
  information->size = Join(found.nFileSizeHigh, found.nFileSizeLow);
  // The time of the last write to the contents; renaming the file does not move it.
  information->changeTime = Nanoseconds(found.ftLastWriteTime);
  information->links = found.nNumberOfLinks;
  // Settled when written before the system clock's current tick.
  FILETIME now;
  ::GetSystemTimeAsFileTime(&now);
  // The comparison is strict because a file written in the current tick could be written again and
  // keep the same time, so equal times do not count as settled.
  information->settled = information->changeTime < Nanoseconds(now);
  return true;
}

}  // namespace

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
  // done starts at 0, so a call that fails before moving data reports 0. At the end of a file the
  // read succeeds with 0, so callers need both the result and the count.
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
  // Without a high part the distance is a signed 32-bit number, and a new position that does not
  // fit in 32 bits makes the call fail.
  return ::SetFilePointer(reinterpret_cast<HANDLE>(file), distance, nullptr, method);
}

// Only the low 32 bits are answered, so a file of 4294967301 bytes reads as 5; GetFileInformation
// gives the full size.
uint32_t GetFileSize(FileHandle file) { return ::GetFileSize(reinterpret_cast<HANDLE>(file), nullptr); }

bool CloseHandle(FileHandle file) { return ::CloseHandle(reinterpret_cast<HANDLE>(file)) != FALSE; }

FileHandle CreateReplacementFile(const char* path, char* temporary, uint32_t size) {
  if (path == nullptr || temporary == nullptr || size == 0) {
    ::SetLastError(ERROR_INVALID_PARAMETER);
    return kInvalidFile;
  }
  return win32::AnswerOutOfMemory(kInvalidFile, [&] {
    const std::string target(path);
    const size_t slash = target.find_last_of("\\/");
    const std::string directory = slash == std::string::npos ? "." : target.substr(0, slash + 1);
    char name[MAX_PATH];
    if (::GetTempFileNameA(directory.c_str(), "tx", 0, name) == 0) return kInvalidFile;
    // Nothing is allocated from here on, so that the new file is never left behind.
    const std::string_view created(name);
    if (created.size() >= size) {
      ::DeleteFileA(name);
      ::SetLastError(ERROR_FILENAME_EXCED_RANGE);
      return kInvalidFile;
    }
    // Held against other writers until it takes the old file's place.
    const HANDLE file = ::CreateFileA(name, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_ALWAYS,
                                      FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
      const DWORD error = ::GetLastError();
      ::DeleteFileA(name);
      ::SetLastError(error);
      return kInvalidFile;
    }
    created.copy(temporary, created.size());
    temporary[created.size()] = '\0';
    return reinterpret_cast<FileHandle>(file);
  });
}

bool ReplaceFile(const char* replacement, const char* path) {
  if (replacement == nullptr || path == nullptr) {
    ::SetLastError(ERROR_INVALID_PARAMETER);
    return false;
  }
  // The handle from CreateReplacementFile does not share delete access, so it must be closed
  // before this call or the move fails. Copying is not allowed, so a move to another volume fails
  // too; write-through holds the return until the move has reached the disk.
  return ::MoveFileExA(replacement, path, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != FALSE;
}

bool DeleteFile(const char* path) {
  if (path == nullptr) {
    ::SetLastError(ERROR_INVALID_PARAMETER);
    return false;
  }
  return ::DeleteFileA(path) != FALSE;
}

bool FlushFileBuffers(FileHandle file) { return ::FlushFileBuffers(reinterpret_cast<HANDLE>(file)) != FALSE; }

bool GetFileInformation(FileHandle file, FileInformation* information) {
  if (information == nullptr) {
    ::SetLastError(ERROR_INVALID_PARAMETER);
    return false;
  }
  return Describe(reinterpret_cast<HANDLE>(file), information);
}

bool GetPathInformation(const char* path, FileInformation* information) {
  if (path == nullptr || information == nullptr) {
    ::SetLastError(ERROR_INVALID_PARAMETER);
    return false;
  }
  // Access 0 asks for metadata only, which works even while another handle refuses to share
  // reading; the backup flag is what allows a directory to be opened.
  const HANDLE file = ::CreateFileA(path, 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                    OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  const bool described = Describe(file, information);
  ::CloseHandle(file);
  return described;
}

uint32_t GetLastError() { return ::GetLastError(); }

}  // namespace platform
