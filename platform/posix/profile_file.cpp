#include "platform/posix/profile_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <mutex>

#include "platform/platform.h"
#include "platform/posix/file_creation.h"
#include "platform/posix/text.h"

namespace platform::posix {
namespace {

constexpr char kByteOrderMark[] = "\xEF\xBB\xBF";

// A line for the user when a file that exists is refused; the same path is
// reported once in a row, since one start-up reads a file several times.
void ReportRefused(const std::string& path, const char* why) {
  static std::mutex mutex;
  static std::string last;
  {
    std::lock_guard lock(mutex);
    if (last == path) return;
    last = path;
  }
  const std::string text = "the file '" + path + "' " + why + " and is not used.";
  MessageBox(nullptr, text.c_str(), "Tintex", kMbOk | kMbIconExclamation);
}

// The whole of a regular file of at most kMaxProfileFileSize bytes. The open
// never waits (a FIFO is refused, not read). False with errno set otherwise.
bool ReadBounded(const std::string& path, std::string* contents) {
  const int fd = OpenRegularFile(path.c_str(), O_RDONLY, 0);
  if (fd < 0) {
    if (errno == ENXIO) ReportRefused(path, "is not a regular file");
    return false;
  }
  struct stat status;
  int error = 0;
  if (fstat(fd, &status) != 0) {
    error = errno;
  } else if (static_cast<uint64_t>(status.st_size) > kMaxProfileFileSize) {
    error = EFBIG;
  }
  char chunk[4096];
  while (error == 0) {
    const ssize_t got = read(fd, chunk, sizeof chunk);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) error = errno;
    if (got <= 0) break;
    // The file may grow while it is read.
    if (contents->size() + static_cast<size_t>(got) > kMaxProfileFileSize) error = EFBIG;
    contents->append(chunk, static_cast<size_t>(got));
  }
  if (error == EFBIG) ReportRefused(path, "is larger than 16 MiB");
  close(fd);
  if (error != 0) {
    contents->clear();
    errno = error;
    return false;
  }
  return true;
}

bool WriteAll(int fd, std::string_view contents) {
  while (!contents.empty()) {
    const ssize_t put = write(fd, contents.data(), contents.size());
    if (put < 0 && errno == EINTR) continue;
    if (put < 0) return false;
    contents.remove_prefix(static_cast<size_t>(put));
  }
  return true;
}

// Rewrites an existing file through its own inode: links, mode and owner stay.
bool WriteInPlace(const std::string& path, std::string_view contents) {
  const int fd = OpenRegularFile(path.c_str(), O_WRONLY, 0);
  if (fd < 0) return false;
  bool ok = WriteAll(fd, contents) && ftruncate(fd, static_cast<off_t>(contents.size())) == 0 && fsync(fd) == 0;
  int error = errno;
  if (close(fd) != 0 && ok) {
    ok = false;
    error = errno;
  }
  errno = error;
  return ok;
}

// Gives a new file the mode and owner of the one it replaces; false when the
// owner cannot be kept (not root, another user's file).
bool TakeOver(int fd, const struct stat& original) {
  struct stat created;
  if (fstat(fd, &created) != 0) return false;
  if ((created.st_uid != original.st_uid || created.st_gid != original.st_gid) &&
      fchown(fd, original.st_uid, original.st_gid) != 0) {
    return false;
  }
  return fchmod(fd, original.st_mode & 07777) == 0;
}

}  // namespace

bool ProfileFile::Load(const std::string& path) {
  lines_.clear();
  byteOrderMark_ = false;
  std::string contents;
  if (!ReadBounded(path, &contents)) return errno == ENOENT;
  size_t start = 0;
  if (contents.compare(0, 3, kByteOrderMark) == 0) {
    byteOrderMark_ = true;
    start = 3;
  }
  while (start < contents.size()) {
    const size_t end = contents.find('\n', start);
    ProfileLine line;
    if (end == std::string::npos) {
      line.text = contents.substr(start);
      start = contents.size();
    } else {
      const bool crlf = end > start && contents[end - 1] == '\r';
      line.text = contents.substr(start, end - start - (crlf ? 1 : 0));
      line.ending = crlf ? "\r\n" : "\n";
      start = end + 1;
    }
    lines_.push_back(std::move(line));
  }
  return true;
}

bool ProfileFile::Save(const std::string& path) const {
  std::string contents = byteOrderMark_ ? kByteOrderMark : "";
  for (const ProfileLine& line : lines_) contents += line.text + line.ending;
  if (contents.size() > kMaxProfileFileSize) {
    errno = EFBIG;
    return false;
  }
  // A symlink is followed: its target is the file that changes.
  std::string target = path;
  if (char* real = realpath(path.c_str(), nullptr)) {
    target = real;
    std::free(real);
  }
  struct stat original;
  const bool exists = stat(target.c_str(), &original) == 0;
  if (exists) {
    if (!S_ISREG(original.st_mode)) {
      errno = S_ISDIR(original.st_mode) ? EISDIR : EINVAL;
      return false;
    }
    // A read-only file is refused for every user, as Windows does.
    if ((original.st_mode & 0222) == 0 || faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) != 0) {
      errno = EACCES;
      return false;
    }
    // A rename would split the file from its other names.
    if (original.st_nlink > 1) return WriteInPlace(target, contents);
  }
  std::string temporary;
  const int fd = CreateTemporaryBeside(target, &temporary);
  if (fd < 0) {
    // The directory takes no new file; the file itself may still be written.
    return exists && WriteInPlace(target, contents);
  }
  if (exists && !TakeOver(fd, original)) {
    close(fd);
    unlink(temporary.c_str());
    return WriteInPlace(target, contents);
  }
  bool ok = WriteAll(fd, contents) && fsync(fd) == 0;
  int error = errno;
  if (close(fd) != 0 && ok) {
    ok = false;
    error = errno;
  }
  if (ok && rename(temporary.c_str(), target.c_str()) != 0) {
    ok = false;
    error = errno;
  }
  if (!ok) {
    unlink(temporary.c_str());
    errno = error;
  }
  return ok;
}

size_t ProfileFile::FindSection(std::string_view name) const {
  std::string_view header;
  for (size_t i = 0; i < lines_.size(); ++i) {
    if (SectionHeader(lines_[i].text, &header) && EqualsIgnoreCase(header, TrimBlanks(name))) return i;
  }
  return kNone;
}

size_t ProfileFile::FindEntry(size_t header, std::string_view name) const {
  std::string_view other, entry, value;
  for (size_t i = header + 1; i < lines_.size() && !SectionHeader(lines_[i].text, &other); ++i) {
    if (SplitEntry(lines_[i].text, &entry, &value) && EqualsIgnoreCase(entry, TrimBlanks(name))) return i;
  }
  return kNone;
}

std::string_view ProfileFile::Value(size_t line) const {
  std::string_view name, value;
  SplitEntry(lines_[line].text, &name, &value);
  return value;
}

bool ProfileFile::HasSectionStartingWith(std::string_view prefix) const {
  std::string_view header;
  for (const ProfileLine& line : lines_) {
    if (SectionHeader(line.text, &header) && StartsWithIgnoreCase(header, prefix)) return true;
  }
  return false;
}

size_t ProfileFile::AddSection(std::string_view name) {
  Insert(lines_.size(), std::string("[").append(name).append("]"));
  return lines_.size() - 1;
}

void ProfileFile::SetEntry(size_t header, std::string_view name, std::string_view value) {
  std::string text = std::string(name) + "=" + std::string(value);
  const size_t existing = FindEntry(header, name);
  if (existing != kNone) {
    lines_[existing].text = std::move(text);
    return;
  }
  // After the section's last non-blank line, so that a blank line before the
  // next section stays where it is.
  size_t last = header;
  std::string_view other;
  for (size_t i = header + 1; i < lines_.size() && !SectionHeader(lines_[i].text, &other); ++i) {
    if (!TrimBlanks(lines_[i].text).empty()) last = i;
  }
  Insert(last + 1, std::move(text));
}

void ProfileFile::RemoveLine(size_t line) {
  if (line < lines_.size()) lines_.erase(lines_.begin() + static_cast<std::ptrdiff_t>(line));
}

void ProfileFile::Insert(size_t at, std::string text) {
  // New lines end like the file's first line does.
  const std::string ending = !lines_.empty() && lines_.front().ending == "\r\n" ? "\r\n" : "\n";
  if (at > 0 && lines_[at - 1].ending.empty()) lines_[at - 1].ending = ending;
  lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(at), ProfileLine{std::move(text), ending});
}

bool SectionHeader(std::string_view line, std::string_view* name) {
  const std::string_view text = TrimBlanks(line);
  if (text.empty() || text.front() != '[') return false;
  const size_t close = text.find(']');
  if (close == std::string_view::npos) return false;
  *name = TrimBlanks(text.substr(1, close - 1));
  return true;
}

bool SplitEntry(std::string_view line, std::string_view* name, std::string_view* value) {
  std::string_view header;
  const std::string_view text = TrimBlanks(line);
  if (text.empty() || text.front() == ';' || SectionHeader(text, &header)) return false;
  const size_t equals = text.find('=');
  if (equals == std::string_view::npos) return false;
  *name = TrimBlanks(text.substr(0, equals));
  *value = TrimBlanks(text.substr(equals + 1));
  return true;
}

bool FitsOnOneLine(std::string_view text) { return text.find_first_of("\r\n") == std::string_view::npos; }

}  // namespace platform::posix
