// The user's own settings and data directories (XDG base directories), and
// the questions the library asks before it writes beside itself.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>

#include "platform/platform.h"
#include "platform/posix/last_error.h"
#include "platform/posix/text.h"

namespace platform {

uint32_t GetUserDirectory(UserDirectory which, char* buffer, uint32_t size) {
  const bool settings = which == UserDirectory::kUserSettings;
  std::string directory;
  // A base that is unset, empty or relative falls through to HOME, which need only be non-empty.
  if (const char* base = std::getenv(settings ? "XDG_CONFIG_HOME" : "XDG_DATA_HOME"); base != nullptr && base[0] == '/') {
    directory = base;
  } else if (const char* home = std::getenv("HOME"); home != nullptr && home[0] != '\0') {
    directory = std::string(home) + (settings ? "/.config" : "/.local/share");
  } else {
    posix::SetLastError(ENOENT);
    return 0;
  }
  directory += "/tintex";
  // An exact fit is refused too, since the NUL needs a byte: a 20-character path needs size 21.
  // Refusing here keeps CopyOut from handing back a shortened path.
  if (buffer == nullptr || directory.size() >= size) {
    posix::SetLastError(ENAMETOOLONG);
    return 0;
  }
  return posix::CopyOut(directory, buffer, size);
}

bool IsDirectoryWritable(const char* path) {
  struct stat status;
  if (path == nullptr || stat(path, &status) != 0 || !S_ISDIR(status.st_mode)) return false;
  // AT_EACCESS checks the effective ids, which a later open would use, and creating a file needs
  // search permission on the directory as well as write permission.
  return faccessat(AT_FDCWD, path, W_OK | X_OK, AT_EACCESS) == 0;
}

bool IsRegularFile(const char* path) {
  struct stat status;
  return path != nullptr && stat(path, &status) == 0 && S_ISREG(status.st_mode);
}

bool CreateDirectoryPath(const char* path) {
  if (path == nullptr || path[0] == '\0') return false;
  const std::string text(path);
  // The search starts at 1 so that a leading slash does not yield an empty part: "/a/b" makes "/a"
  // first, then "/a/b" when find answers npos.
  for (size_t slash = text.find('/', 1);; slash = text.find('/', slash + 1)) {
    const std::string part = text.substr(0, slash);
    if (mkdir(part.c_str(), 0777) != 0 && errno != EEXIST) {
      posix::SetLastError(errno);
      return false;
    }
    if (slash == std::string::npos) break;
  }
  struct stat status;
  // EEXIST is also what mkdir reports for a plain file of that name, so the last word belongs to
  // stat.
  return stat(path, &status) == 0 && S_ISDIR(status.st_mode);
}

}  // namespace platform
