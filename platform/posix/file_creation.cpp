#include "platform/posix/file_creation.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>

namespace platform::posix {

int OpenRegularFile(const char* path, int flags, int mode) {
  int fd;
  do fd = open(path, flags | O_NONBLOCK | O_CLOEXEC, mode);
  while (fd < 0 && errno == EINTR);
  if (fd < 0) return -1;
  struct stat status;
  int error = 0;
  if (fstat(fd, &status) != 0) {
    error = errno;
  } else if (!S_ISREG(status.st_mode)) {
    error = S_ISDIR(status.st_mode) ? EISDIR : ENXIO;
  } else if (fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
    // The status flags are the ones asked for (F_SETFL ignores the others).
    error = errno;
  }
  if (error != 0) {
    close(fd);
    errno = error;
    return -1;
  }
  return fd;
}

int CreateTemporaryBeside(const std::string& path, std::string* temporary) {
  static std::atomic<unsigned> counter{0};
  int fd = -1;
  for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
    *temporary = path + ".tmp." + std::to_string(getpid()) + "." + std::to_string(counter++);
    fd = open(temporary->c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0 && errno != EEXIST) return -1;
  }
  if (fd < 0) return -1;
  struct stat original;
  if (stat(path.c_str(), &original) == 0 && fchmod(fd, original.st_mode & 07777) != 0) {
    const int error = errno;
    close(fd);
    unlink(temporary->c_str());
    errno = error;
    return -1;
  }
  return fd;
}

}  // namespace platform::posix
