#include "platform/posix/profile_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "platform/posix/file_creation.h"
#include "platform/posix/text.h"

namespace platform::posix {
namespace {

bool ReadAll(int fd, std::string* contents) {
  char chunk[4096];
  for (;;) {
    const ssize_t got = read(fd, chunk, sizeof chunk);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return false;
    if (got == 0) return true;
    contents->append(chunk, static_cast<size_t>(got));
  }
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

}  // namespace

bool ProfileFile::Load(const std::string& path) {
  lines_.clear();
  const int fd = OpenRegularFile(path.c_str(), O_RDONLY, 0);
  if (fd < 0) return errno == ENOENT;
  std::string contents;
  const bool ok = ReadAll(fd, &contents);
  const int error = errno;
  close(fd);
  if (!ok) {
    errno = error;
    return false;
  }
  size_t start = 0;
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
  std::string contents;
  for (const ProfileLine& line : lines_) contents += line.text + line.ending;
  std::string temporary;
  const int fd = CreateTemporaryBeside(path, &temporary);
  if (fd < 0) return false;
  bool ok = WriteAll(fd, contents);
  int error = errno;
  if (close(fd) != 0 && ok) {
    ok = false;
    error = errno;
  }
  if (ok && rename(temporary.c_str(), path.c_str()) != 0) {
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
