// Directory search with Windows wildcards over opendir/readdir.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <string>
#include <utility>

#include "platform/platform.h"
#include "platform/posix/handle_table.h"
#include "platform/posix/last_error.h"
#include "platform/posix/wildcard.h"

namespace platform {
namespace {

struct Search {
  explicit Search(std::string name) : pattern(std::move(name)) {}
  Search(const Search&) = delete;
  Search& operator=(const Search&) = delete;
  ~Search() {
    if (directory != nullptr) closedir(directory);
  }

  DIR* directory = nullptr;  // opened once the search is made, so that it is never left open
  std::string pattern;       // the wildcard name, without its directory
};

constinit posix::HandleTable<Search> gSearches{posix::HandleKind::kFind};

// The next entry that matches, described in *data; false at the end.
bool Next(Search& search, FindData* data) {
  for (;;) {
    errno = 0;
    const dirent* entry = readdir(search.directory);
    if (entry == nullptr) {
      posix::SetLastError(errno != 0 ? errno : ENOENT);
      return false;
    }
    const size_t length = std::strlen(entry->d_name);
    if (length >= kMaxPath || !posix::MatchesWildcard(search.pattern, entry->d_name)) continue;
    struct stat status;
    const int fd = dirfd(search.directory);
    const bool known = fstatat(fd, entry->d_name, &status, 0) == 0 ||
                       fstatat(fd, entry->d_name, &status, AT_SYMLINK_NOFOLLOW) == 0;
    const bool isDirectory = known && S_ISDIR(status.st_mode);
    const bool isFile = known && S_ISREG(status.st_mode);
    const uint64_t size = isFile ? static_cast<uint64_t>(status.st_size) : 0;
    // An entry that cannot be examined (removed meanwhile) counts as a file:
    // opening it tells why not. A dangling link is no file.
    data->attributes = isDirectory ? kFileAttributeDirectory
                       : isFile || !known ? kFileAttributeNormal
                                          : kFileAttributeDevice;
    data->sizeHigh = static_cast<uint32_t>(size >> 32);
    data->sizeLow = static_cast<uint32_t>(size);
    std::memcpy(data->fileName, entry->d_name, length + 1);
    return true;
  }
}

// FindFirstFile once its arguments are known.
FindHandle FindFirst(const char* pattern, FindData* data) {
  const std::string_view text(pattern);
  const size_t slash = text.rfind('/');
  const std::string directory = slash == std::string_view::npos ? "." : slash == 0 ? "/" : std::string(text.substr(0, slash));
  auto search = std::make_unique<Search>(std::string(slash == std::string_view::npos ? text : text.substr(slash + 1)));
  if (search->pattern.empty()) {
    posix::SetLastError(ENOENT);
    return kInvalidFind;
  }
  search->directory = opendir(directory.c_str());
  if (search->directory == nullptr) {
    posix::SetLastError(errno);
    return kInvalidFind;
  }
  if (!Next(*search, data)) return kInvalidFind;
  const uintptr_t handle = gSearches.Add(std::move(search));
  if (handle == 0) {
    posix::SetLastError(EMFILE);
    return kInvalidFind;
  }
  return static_cast<FindHandle>(handle);
}

}  // namespace

FindHandle FindFirstFile(const char* pattern, FindData* data) {
  if (pattern == nullptr || data == nullptr) {
    posix::SetLastError(EINVAL);
    return kInvalidFind;
  }
  return posix::AnswerOutOfMemory(kInvalidFind, [&] { return FindFirst(pattern, data); });
}

bool FindNextFile(FindHandle search, FindData* data) {
  if (data == nullptr) {
    posix::SetLastError(EINVAL);
    return false;
  }
  return gSearches.With(static_cast<uintptr_t>(search), [data](Search* open) {
    if (open == nullptr) {
      posix::SetLastError(EBADF);
      return false;
    }
    return Next(*open, data);
  });
}

bool FindClose(FindHandle search) {
  if (gSearches.Remove(static_cast<uintptr_t>(search)) == nullptr) {
    posix::SetLastError(EBADF);
    return false;
  }
  return true;
}

}  // namespace platform
