// Files over POSIX descriptors, with Windows' creation dispositions and
// 32-bit sizes and positions. Handles come from a table so that closing a
// handle twice cannot close somebody else's descriptor.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <string>
#include <memory>

#include "platform/platform.h"
#include "platform/posix/handle_table.h"
#include "platform/posix/last_error.h"
#include "platform/posix/file_creation.h"

namespace platform {
namespace {

struct OpenFile {
  int fd;
};

constinit posix::HandleTable<OpenFile> gFiles{posix::HandleKind::kFile};

// Runs f with the descriptor of a live handle; false (EBADF) otherwise.
template <class F>
bool WithFile(FileHandle file, F&& f) {
  const bool known = gFiles.With(static_cast<uintptr_t>(file), [&](OpenFile* open) {
    if (open == nullptr) return false;
    f(open->fd);
    return true;
  });
  if (!known) posix::SetLastError(EBADF);
  return known;
}

// The open flags of a creation disposition; -1 for an unknown one. Truncation
// waits until the file is known to be a regular file that this handle may
// have (see CreateFile).
int DispositionFlags(uint32_t disposition) {
  switch (disposition) {
    case kCreateNew: return O_CREAT | O_EXCL;
    case kCreateAlways: return O_CREAT;
    case kOpenExisting: return 0;
    case kOpenAlways: return O_CREAT;
    case kTruncateExisting: return 0;
    default: return -1;
  }
}

bool Truncates(uint32_t disposition) { return disposition == kCreateAlways || disposition == kTruncateExisting; }

// Writers exclude one another through a lock of the open file description:
// it holds against every other handle, in this process or another, and goes
// with the descriptor. EBUSY when another writer holds the file.
int LockForWriting(int fd) {
  struct flock lock{};
  lock.l_type = F_WRLCK;
  lock.l_whence = SEEK_SET;
  if (fcntl(fd, F_OFD_SETLK, &lock) == 0) return 0;
  return errno == EAGAIN || errno == EACCES ? EBUSY : errno;
}

// Hands out a descriptor as a handle; closes it on failure.
FileHandle AddFile(int fd) {
  const uintptr_t handle = gFiles.Make(fd);
  if (handle == 0) {
    close(fd);
    return kInvalidFile;
  }
  return static_cast<FileHandle>(handle);
}

uint64_t Nanoseconds(const timespec& time) {
  return static_cast<uint64_t>(time.tv_sec) * 1000000000u + static_cast<uint64_t>(time.tv_nsec);
}

void Describe(const struct stat& status, FileInformation* information) {
  information->volume = status.st_dev;
  information->index = status.st_ino;
  information->size = static_cast<uint64_t>(status.st_size);
  information->changeTime = Nanoseconds(status.st_ctim);
  information->links = static_cast<uint32_t>(status.st_nlink);
  // A change stamps the file with the clock's current tick: only a change
  // time from an earlier tick is sure to move at the next change.
  timespec now{};
  clock_gettime(CLOCK_REALTIME_COARSE, &now);
  information->settled = information->changeTime < Nanoseconds(now);
}

}  // namespace

FileHandle CreateFile(const char* path, uint32_t access, uint32_t /*share*/, uint32_t disposition) {
  const bool reading = (access & kGenericRead) != 0;
  const bool writing = (access & kGenericWrite) != 0;
  const int creation = DispositionFlags(disposition);
  // Truncating needs write access, as on Windows.
  if (path == nullptr || creation < 0 || (disposition == kTruncateExisting && !writing)) {
    posix::SetLastError(EINVAL);
    return kInvalidFile;
  }
  const int flags = creation | (writing ? (reading ? O_RDWR : O_WRONLY) : O_RDONLY);
  const int fd = posix::OpenRegularFile(path, flags, 0666);
  if (fd < 0) {
    posix::SetLastError(errno);
    return kInvalidFile;
  }
  // Truncation waits for the lock, so that a refused writer destroys nothing.
  int error = writing ? LockForWriting(fd) : 0;
  if (error == 0 && Truncates(disposition) && ftruncate(fd, 0) != 0) error = errno;
  if (error != 0) {
    close(fd);
    posix::SetLastError(error);
    return kInvalidFile;
  }
  return AddFile(fd);
}

FileHandle CreateReplacementFile(const char* path, char* temporary, uint32_t size) {
  if (path == nullptr || temporary == nullptr || size == 0) {
    posix::SetLastError(EINVAL);
    return kInvalidFile;
  }
  return posix::AnswerOutOfMemory(kInvalidFile, [&] {
    std::string name;
    const int fd = posix::CreateTemporaryBeside(path, &name);
    if (fd < 0) {
      posix::SetLastError(errno);
      return kInvalidFile;
    }
    const int error = name.size() < size ? LockForWriting(fd) : ENAMETOOLONG;
    if (error != 0) {
      close(fd);
      unlink(name.c_str());
      posix::SetLastError(error);
      return kInvalidFile;
    }
    std::memcpy(temporary, name.c_str(), name.size() + 1);
    const FileHandle file = AddFile(fd);
    if (file == kInvalidFile) unlink(name.c_str());  // no handle, so no one to put it in place
    return file;
  });
}

bool ReplaceFile(const char* replacement, const char* path) {
  if (replacement == nullptr || path == nullptr) {
    posix::SetLastError(EINVAL);
    return false;
  }
  if (rename(replacement, path) != 0) {
    posix::SetLastError(errno);
    return false;
  }
  return true;
}

bool DeleteFile(const char* path) {
  if (path == nullptr || unlink(path) != 0) {
    posix::SetLastError(path == nullptr ? EINVAL : errno);
    return false;
  }
  return true;
}

bool ReadFile(FileHandle file, void* buffer, uint32_t count, uint32_t* transferred) {
  if (transferred != nullptr) *transferred = 0;
  if (buffer == nullptr && count > 0) {
    posix::SetLastError(EINVAL);
    return false;
  }
  int error = 0;
  uint32_t done = 0;
  const bool known = WithFile(file, [&](int fd) {
    while (done < count) {
      const ssize_t got = read(fd, static_cast<char*>(buffer) + done, count - done);
      if (got < 0 && errno == EINTR) continue;
      if (got < 0) error = errno;
      if (got <= 0) break;
      done += static_cast<uint32_t>(got);
    }
  });
  if (transferred != nullptr) *transferred = done;
  if (error != 0) posix::SetLastError(error);
  return known && error == 0;
}

bool WriteFile(FileHandle file, const void* buffer, uint32_t count, uint32_t* transferred) {
  if (transferred != nullptr) *transferred = 0;
  if (buffer == nullptr && count > 0) {
    posix::SetLastError(EINVAL);
    return false;
  }
  int error = 0;
  uint32_t done = 0;
  const bool known = WithFile(file, [&](int fd) {
    while (done < count) {
      const ssize_t put = write(fd, static_cast<const char*>(buffer) + done, count - done);
      if (put < 0 && errno == EINTR) continue;
      if (put < 0) {
        error = errno;
        break;
      }
      done += static_cast<uint32_t>(put);
    }
  });
  if (transferred != nullptr) *transferred = done;
  if (error != 0) posix::SetLastError(error);
  return known && error == 0;
}

uint32_t SetFilePointer(FileHandle file, int32_t distance, uint32_t method) {
  int error = 0;
  off_t position = 0;
  const bool known = WithFile(file, [&](int fd) {
    off_t base;
    struct stat status;
    switch (method) {
      case kFileBegin: base = 0; break;
      case kFileCurrent: base = lseek(fd, 0, SEEK_CUR); break;
      case kFileEnd: base = fstat(fd, &status) == 0 ? status.st_size : -1; break;
      default: error = EINVAL; return;
    }
    if (base < 0) {
      error = errno;
      return;
    }
    position = base + distance;
    // Positions are 32-bit without a high part, as on Windows.
    if (position < 0 || position >= off_t{kInvalidSetFilePointer}) {
      error = EINVAL;
      return;
    }
    if (lseek(fd, position, SEEK_SET) < 0) error = errno;
  });
  if (!known) return kInvalidSetFilePointer;
  if (error != 0) {
    posix::SetLastError(error);
    return kInvalidSetFilePointer;
  }
  return static_cast<uint32_t>(position);
}

bool FlushFileBuffers(FileHandle file) {
  int error = 0;
  const bool known = WithFile(file, [&](int fd) {
    if (fsync(fd) != 0) error = errno;
  });
  if (error != 0) posix::SetLastError(error);
  return known && error == 0;
}

bool GetFileInformation(FileHandle file, FileInformation* information) {
  if (information == nullptr) {
    posix::SetLastError(EINVAL);
    return false;
  }
  int error = 0;
  const bool known = WithFile(file, [&](int fd) {
    struct stat status;
    if (fstat(fd, &status) == 0) {
      Describe(status, information);
    } else {
      error = errno;
    }
  });
  if (error != 0) posix::SetLastError(error);
  return known && error == 0;
}

bool GetPathInformation(const char* path, FileInformation* information) {
  struct stat status;
  if (path == nullptr || information == nullptr || stat(path, &status) != 0) {
    posix::SetLastError(path == nullptr || information == nullptr ? EINVAL : errno);
    return false;
  }
  Describe(status, information);
  return true;
}

uint32_t GetFileSize(FileHandle file) {
  uint32_t size = kInvalidFileSize;
  int error = 0;
  WithFile(file, [&](int fd) {
    struct stat status;
    if (fstat(fd, &status) == 0) {
      size = static_cast<uint32_t>(status.st_size);
    } else {
      error = errno;
    }
  });
  if (error != 0) posix::SetLastError(error);
  return size;
}

bool CloseHandle(FileHandle file) {
  const std::unique_ptr<OpenFile> open = gFiles.Remove(static_cast<uintptr_t>(file));
  if (open == nullptr) {
    posix::SetLastError(EBADF);
    return false;
  }
  // The descriptor is released even when close reports an error.
  if (close(open->fd) != 0 && errno != EINTR) {
    posix::SetLastError(errno);
    return false;
  }
  return true;
}

uint32_t GetLastError() { return posix::tLastError; }

}  // namespace platform
