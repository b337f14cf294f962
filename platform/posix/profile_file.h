// The sectioned text files behind INI files and the registry store: lines of
// "[section]" headers and "name=value" entries. Lines are kept byte for byte,
// so that a write changes only the line it means.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace platform::posix {

struct ProfileLine {
  std::string text;    // without its line ending
  std::string ending;  // "\n", "\r\n" or "" (last line without one)
};

// Larger files are neither read nor written.
inline constexpr size_t kMaxProfileFileSize = size_t{16} << 20;

class ProfileFile {
 public:
  static constexpr size_t kNone = static_cast<size_t>(-1);

  // A missing file loads as an empty one; false when the file cannot be read
  // (errno tells why). Only regular files are read, without waiting on them;
  // one over kMaxProfileFileSize or of another kind is refused with a message.
  // A leading UTF-8 byte-order mark is kept aside and written back.
  bool Load(const std::string& path);
  // Writes the file the path names, following a symlink, keeping mode and
  // owner: atomically (a temporary file renamed over it) where the directory
  // takes one and the file has a single link, else in place. Refuses a file
  // this user may not write or that has no write bit. False (errno set) when
  // the text was not stored.
  bool Save(const std::string& path) const;

  // The header line of the first section of that name, or kNone.
  size_t FindSection(std::string_view name) const;
  // The first line of the section's entry of that name, or kNone.
  size_t FindEntry(size_t header, std::string_view name) const;
  // The value text of an entry line (blanks trimmed).
  std::string_view Value(size_t line) const;
  // Whether any section's name starts with prefix.
  bool HasSectionStartingWith(std::string_view prefix) const;

  // Appends an empty section at the end; answers its header line.
  size_t AddSection(std::string_view name);
  // Replaces the entry's line, or adds "name=value" at the end of the section.
  void SetEntry(size_t header, std::string_view name, std::string_view value);
  // Removes an entry line (from FindEntry).
  void RemoveLine(size_t line);

 private:
  void Insert(size_t at, std::string text);

  std::vector<ProfileLine> lines_;
  bool byteOrderMark_ = false;
};

// The name of a "[name]" header line (blanks trimmed); false for other lines,
// also for a "[" never closed.
bool SectionHeader(std::string_view line, std::string_view* name);
// The name (before the first "=") and value of an entry line, blanks trimmed;
// false for lines without "=", comments (";") and headers.
bool SplitEntry(std::string_view line, std::string_view* name, std::string_view* value);
// Whether a text can be written into a line as it is: no line breaks.
bool FitsOnOneLine(std::string_view text);

}  // namespace platform::posix
