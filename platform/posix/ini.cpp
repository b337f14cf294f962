// Profile strings in INI files, read and written through ProfileFile.
#include <cerrno>
#include <string>

#include "platform/platform.h"
#include "platform/posix/last_error.h"
#include "platform/posix/profile_file.h"
#include "platform/posix/text.h"

namespace platform {

using posix::ProfileFile;

namespace {

uint32_t ReadProfileString(const char* section, const char* key, const char* defaultValue, char* buffer,
                           uint32_t size, const char* path) {
  if (section == nullptr || key == nullptr || path == nullptr) {
    posix::SetLastError(EINVAL);
    return posix::CopyOut("", buffer, size);
  }
  ProfileFile file;
  size_t line = ProfileFile::kNone;
  if (file.Load(path)) {
    const size_t header = file.FindSection(section);
    if (header != ProfileFile::kNone) line = file.FindEntry(header, key);
  } else {
    posix::SetLastError(errno);
  }
  if (line == ProfileFile::kNone) {
    return posix::CopyOut(defaultValue != nullptr ? defaultValue : "", buffer, size);
  }
  std::string_view value = file.Value(line);
  if (value.size() >= 2 && value.front() == '"' && value.back() == '"') {
    value = value.substr(1, value.size() - 2);
  }
  return posix::CopyOut(value, buffer, size);
}

bool WriteProfileString(const char* section, const char* key, const char* value, const char* path) {
  // A line break, a "]" in a section name or a "=" in a key would make the file
  // read back as something else than what was written.
  if (section == nullptr || key == nullptr || value == nullptr || path == nullptr ||
      !posix::FitsOnOneLine(section) || !posix::FitsOnOneLine(key) || !posix::FitsOnOneLine(value) ||
      std::string_view(section).find(']') != std::string_view::npos ||
      std::string_view(key).find('=') != std::string_view::npos || posix::TrimBlanks(key).empty() ||
      posix::TrimBlanks(key).front() == ';' || posix::TrimBlanks(key).front() == '[') {
    posix::SetLastError(EINVAL);
    return false;
  }
  ProfileFile file;
  if (!file.Load(path)) {
    posix::SetLastError(errno);
    return false;
  }
  size_t header = file.FindSection(section);
  if (header == ProfileFile::kNone) header = file.AddSection(section);
  file.SetEntry(header, key, value);
  if (!file.Save(path)) {
    posix::SetLastError(errno);
    return false;
  }
  return true;
}

}  // namespace

// Out of memory while a file is read or written is answered, never thrown:
// the default for a read, false for a write.
uint32_t GetPrivateProfileString(const char* section, const char* key, const char* defaultValue,
                                 char* buffer, uint32_t size, const char* path) {
  if (buffer == nullptr || size == 0) return 0;
  try {
    return ReadProfileString(section, key, defaultValue, buffer, size, path);
  } catch (...) {
    posix::SetLastError(ENOMEM);
    return posix::CopyOut(defaultValue != nullptr ? defaultValue : "", buffer, size);
  }
}

bool WritePrivateProfileString(const char* section, const char* key, const char* value,
                               const char* path) {
  return posix::AnswerOutOfMemory(false, [&] { return WriteProfileString(section, key, value, path); });
}

}  // namespace platform
