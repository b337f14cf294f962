/*
 * Opens a path without waiting, inspects the resulting descriptor rather than the path, and hands
 * it out in blocking mode only once it has proved to be a regular file.
 */
#include "platform/posix/regular_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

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
  } else {
    const int current = fcntl(fd, F_GETFL);
    if (current < 0 || fcntl(fd, F_SETFL, current & ~O_NONBLOCK) != 0) error = errno;
  }
  if (error != 0) {
    // close may overwrite errno, so the saved error is put back after it.
    close(fd);
    errno = error;
    return -1;
  }
  return fd;
}

}  // namespace platform::posix
