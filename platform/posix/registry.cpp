// The registry as a text store: a section per key ("[HKEY_CURRENT_USER\path]")
// holding name=value lines: name="text" (REG_SZ), name=dword:0000002a
// (REG_DWORD), name=hex:01,ab (REG_BINARY).
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "platform/posix/handle_table.h"
#include "platform/posix/last_error.h"
#include "platform/posix/profile_file.h"
#include "platform/posix/text.h"

namespace platform {
namespace {

using posix::ProfileFile;

constexpr char kCurrentUser[] = "HKEY_CURRENT_USER";

// The path keeps the caller's spelling; lookups in the store ignore case.
struct OpenKey {
  std::string path;  // "HKEY_CURRENT_USER\sub\key"
};

constinit posix::HandleTable<OpenKey> gKeys{posix::HandleKind::kRegistryKey};
// One read-modify-write of the store at a time within the process.
constinit std::mutex gStoreMutex;

// The environment is read on each call, so a load and the save after it both work out the path
// anew. No value means the settings directory could not be found.
std::optional<std::string> StorePath() {
  if (const char* path = std::getenv("TINTEX_REGISTRY"); path != nullptr && *path != '\0') return path;
  char directory[kMaxPath];
  if (GetUserDirectory(UserDirectory::kUserSettings, directory, sizeof directory) == 0) return std::nullopt;
  return std::string(directory) + "/registry.ini";
}

bool CreateParentDirectories(const std::string& path) {
  const size_t slash = path.rfind('/');
  // With no slash, or only a leading one, the parent is the current directory or the root, and
  // there is nothing to create.
  return slash == 0 || slash == std::string::npos || CreateDirectoryPath(path.substr(0, slash).c_str());
}

// A store file that does not exist loads as empty and counts as success, so first use needs no
// set-up. Every failure becomes kErrorAccessDenied, with errno kept as the last error.
long LoadStore(ProfileFile* store) {
  const std::optional<std::string> path = StorePath();
  if (path.has_value() && store->Load(*path)) return kErrorSuccess;
  posix::SetLastError(errno);
  return kErrorAccessDenied;
}

long SaveStore(const ProfileFile& store) {
  const std::optional<std::string> path = StorePath();
  // Directories are made only when something is saved; reading leaves the disk as it is.
  if (!path.has_value() || !CreateParentDirectories(*path) || !store.Save(*path)) {
    posix::SetLastError(errno);
    return kErrorAccessDenied;
  }
  return kErrorSuccess;
}

// The key path of a handle (the root or an open key).
std::optional<std::string> KeyPath(RegistryKey key) {
  // The root is a fixed handle with no entry in gKeys, so it is answered before the table is
  // asked.
  if (key == kHkeyCurrentUser) return std::string(kCurrentUser);
  return gKeys.With(static_cast<uintptr_t>(key), [](OpenKey* open) -> std::optional<std::string> {
    if (open == nullptr) return std::nullopt;
    return open->path;
  });
}

// A key also exists when only a key below it has a section: "[HKEY_CURRENT_USER\A\B]" is enough
// for "HKEY_CURRENT_USER\A". The added backslash keeps "HKEY_CURRENT_USER\AB" from counting as a
// child of that key.
bool KeyExists(const ProfileFile& store, const std::string& path) {
  if (posix::EqualsIgnoreCase(path, kCurrentUser)) return true;
  return store.FindSection(path) != ProfileFile::kNone || store.HasSectionStartingWith(path + "\\");
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  c = posix::AsciiLower(c);
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

std::optional<uint32_t> ParseDword(std::string_view digits) {
  // Eight hex digits fill 32 bits exactly; the limit keeps the shift below from losing high
  // digits.
  if (digits.empty() || digits.size() > 8) return std::nullopt;
  uint32_t value = 0;
  for (char c : digits) {
    const int digit = HexDigit(c);
    if (digit < 0) return std::nullopt;
    // "2a" goes from 0 to 2, then to 2 * 16 + 10 = 42.
    value = value << 4 | static_cast<uint32_t>(digit);
  }
  return value;
}

// Blank text is a valid value of no bytes, unlike the nullopt for bad text. "01,ab" gives 0x01 and
// 0xab; "01," fails because the piece after the comma is empty.
std::optional<std::vector<uint8_t>> ParseHex(std::string_view text) {
  std::vector<uint8_t> bytes;
  if (posix::TrimBlanks(text).empty()) return bytes;
  for (;;) {
    const size_t comma = text.find(',');
    const std::string_view byte = posix::TrimBlanks(text.substr(0, comma));
    if (byte.empty() || byte.size() > 2) return std::nullopt;
    const std::optional<uint32_t> value = ParseDword(byte);
    if (!value.has_value()) return std::nullopt;
    bytes.push_back(static_cast<uint8_t>(*value));
    if (comma == std::string_view::npos) return bytes;
    text.remove_prefix(comma + 1);
  }
}

// The bytes as a caller of RegQueryValue gets them; text includes its final zero.
struct Value {
  uint32_t type;
  std::vector<uint8_t> data;
};

// Decoding cannot fail: text that fits no form, such as an unquoted word or "dword:xyz", comes
// back whole as a kRegSz string.
Value Decode(std::string_view text) {
  if (text.size() >= 2 && text.front() == '"' && text.find('"', 1) != std::string_view::npos) {
    // The last quote closes the text, so quotes inside need no escaping: "a"b" gives a"b. Encode
    // relies on this, as it writes inner quotes unchanged.
    const std::string_view inner = text.substr(1, text.rfind('"') - 1);
    std::vector<uint8_t> data(inner.begin(), inner.end());
    data.push_back(0);
    return {kRegSz, std::move(data)};
  }
  if (posix::StartsWithIgnoreCase(text, "dword:")) {
    if (const std::optional<uint32_t> value = ParseDword(text.substr(6)); value.has_value()) {
      std::vector<uint8_t> data(sizeof(uint32_t));
      // Copied in the machine's byte order, which Encode also assumes when it reads the four bytes
      // back.
      std::memcpy(data.data(), &*value, sizeof(uint32_t));
      return {kRegDword, std::move(data)};
    }
  }
  if (posix::StartsWithIgnoreCase(text, "hex:")) {
    if (std::optional<std::vector<uint8_t>> bytes = ParseHex(text.substr(4)); bytes.has_value()) {
      return {kRegBinary, std::move(*bytes)};
    }
  }
  std::vector<uint8_t> data(text.begin(), text.end());
  data.push_back(0);
  return {kRegSz, std::move(data)};
}

// The line text of a value, or nothing when it cannot be stored.
std::optional<std::string> Encode(uint32_t type, const uint8_t* data, uint32_t size) {
  char digits[16];
  switch (type) {
    case kRegSz: {
      const char* text = reinterpret_cast<const char*>(data);
      // The text ends at the first zero or at size, so data with or without a final zero gives the
      // same line.
      const std::string_view value(text, size == 0 ? 0 : strnlen(text, size));
      // A line break would split the value over two lines of the store, and the second would be
      // read as a line of its own.
      if (!posix::FitsOnOneLine(value)) return std::nullopt;
      return std::string("\"").append(value).append("\"");
    }
    case kRegDword: {
      if (size != sizeof(uint32_t)) return std::nullopt;
      uint32_t value;
      std::memcpy(&value, data, sizeof value);
      std::snprintf(digits, sizeof digits, "%08x", value);
      return std::string("dword:").append(digits);
    }
    case kRegBinary: {
      std::string text = "hex:";
      for (uint32_t i = 0; i < size; ++i) {
        // Every byte after the first brings its own comma: 01 and ab give "hex:01,ab".
        std::snprintf(digits, sizeof digits, i == 0 ? "%02x" : ",%02x", data[i]);
        text += digits;
      }
      return text;
    }
    default:
      return std::nullopt;
  }
}

// Refuses names that would not read back: an "=" would end the name early, and a leading ";" or
// "[" could turn the line into a comment or a header. An empty name is allowed and gives a line
// that starts with "=".
bool IsStorableName(std::string_view name) {
  const std::string_view trimmed = posix::TrimBlanks(name);
  return posix::FitsOnOneLine(name) && name.find('=') == std::string_view::npos &&
         (trimmed.empty() || (trimmed.front() != ';' && trimmed.front() != '['));
}

// The line of a key's value, or kNone.
size_t FindValue(const ProfileFile& store, const std::string& path, const char* name) {
  const size_t header = store.FindSection(path);
  return header == ProfileFile::kNone ? ProfileFile::kNone : store.FindEntry(header, name != nullptr ? name : "");
}

long RegCreateKeyBody(RegistryKey root, const char* subKey, RegistryKey* key, bool* existed) {
  if (key == nullptr || subKey == nullptr) return kErrorInvalidParameter;
  *key = 0;
  std::optional<std::string> path = KeyPath(root);
  if (!path.has_value()) return kErrorInvalidHandle;
  // A "]" would close the header early: a section written for "a]b" would read back as "a".
  if (!posix::FitsOnOneLine(subKey) || std::strchr(subKey, ']') != nullptr) return kErrorInvalidParameter;
  if (*subKey != '\0') path->append("\\").append(subKey);

  // Held from load to save, so that two threads cannot both load the old text and lose one of the
  // changes.
  std::lock_guard lock(gStoreMutex);
  ProfileFile store;
  if (const long result = LoadStore(&store); result != kErrorSuccess) return result;
  const bool found = KeyExists(store, *path);
  // Opening a key that exists writes nothing.
  if (!found) {
    store.AddSection(*path);
    if (const long result = SaveStore(store); result != kErrorSuccess) return result;
  }
  // The handle is made after the save; if that fails, the new section stays in the store. existed
  // is set only on success.
  const uintptr_t handle = gKeys.Add(std::make_unique<OpenKey>(OpenKey{*path}));
  if (handle == 0) return kErrorOutOfMemory;
  *key = static_cast<RegistryKey>(handle);
  if (existed != nullptr) *existed = found;
  return kErrorSuccess;
}

// With data null this reports type and size only. When the buffer is too small, *size still
// receives the needed count and data stays untouched: the text "abc" needs 4 bytes, so room for 3
// gives kErrorMoreData.
long RegQueryValueBody(RegistryKey key, const char* name, uint32_t* type, uint8_t* data, uint32_t* size) {
  const std::optional<std::string> path = KeyPath(key);
  if (!path.has_value()) return kErrorInvalidHandle;
  if (data != nullptr && size == nullptr) return kErrorInvalidParameter;

  std::lock_guard lock(gStoreMutex);
  ProfileFile store;
  if (const long result = LoadStore(&store); result != kErrorSuccess) return result;
  const size_t line = FindValue(store, *path, name);
  if (line == ProfileFile::kNone) return kErrorFileNotFound;
  const Value value = Decode(store.Value(line));
  if (type != nullptr) *type = value.type;
  if (size == nullptr) return kErrorSuccess;
  const uint32_t needed = static_cast<uint32_t>(value.data.size());
  const uint32_t room = *size;
  *size = needed;
  if (data == nullptr) return kErrorSuccess;
  if (room < needed) return kErrorMoreData;
  // An empty value may have a null data pointer, which memcpy must not be given.
  if (needed > 0) std::memcpy(data, value.data.data(), needed);
  return kErrorSuccess;
}

long RegSetValueBody(RegistryKey key, const char* name, uint32_t type, const uint8_t* data, uint32_t size) {
  const std::optional<std::string> path = KeyPath(key);
  if (!path.has_value()) return kErrorInvalidHandle;
  if (name == nullptr) name = "";
  if ((data == nullptr && size > 0) || !IsStorableName(name)) return kErrorInvalidParameter;
  const uint8_t empty = 0;
  // Encoding comes before the lock and the load, so a refused value never reaches the store. The
  // stand-by byte gives Encode a non-null pointer when there is no data; size is then 0 and the
  // byte is not read.
  const std::optional<std::string> text = Encode(type, data != nullptr ? data : &empty, size);
  if (!text.has_value()) return kErrorInvalidParameter;

  std::lock_guard lock(gStoreMutex);
  ProfileFile store;
  if (const long result = LoadStore(&store); result != kErrorSuccess) return result;
  size_t header = store.FindSection(*path);
  // The key may have no section of its own, as with the root or a key known only through its
  // subkeys.
  if (header == ProfileFile::kNone) header = store.AddSection(*path);
  // SetEntry writes the name as given while lookups compare trimmed names, so it is trimmed here.
  store.SetEntry(header, posix::TrimBlanks(name), *text);
  return SaveStore(store);
}

long RegDeleteValueBody(RegistryKey key, const char* name) {
  const std::optional<std::string> path = KeyPath(key);
  if (!path.has_value()) return kErrorInvalidHandle;
  std::lock_guard lock(gStoreMutex);
  ProfileFile store;
  if (const long result = LoadStore(&store); result != kErrorSuccess) return result;
  const size_t line = FindValue(store, *path, name);
  if (line == ProfileFile::kNone) return kErrorFileNotFound;
  // Only the value's line goes; the section header stays, so the key still exists without values.
  store.RemoveLine(line);
  return SaveStore(store);
}

// Out of memory inside the store's work is answered, never thrown.
template <class Call>
long Guarded(Call call) {
  return posix::AnswerOutOfMemory(kErrorOutOfMemory, call);
}

}  // namespace

long RegCreateKey(RegistryKey root, const char* subKey, RegistryKey* key, bool* existed) {
  return Guarded([&] { return RegCreateKeyBody(root, subKey, key, existed); });
}

long RegQueryValue(RegistryKey key, const char* name, uint32_t* type, uint8_t* data, uint32_t* size) {
  return Guarded([&] { return RegQueryValueBody(key, name, type, data, size); });
}

long RegSetValue(RegistryKey key, const char* name, uint32_t type, const uint8_t* data, uint32_t size) {
  return Guarded([&] { return RegSetValueBody(key, name, type, data, size); });
}

long RegDeleteValue(RegistryKey key, const char* name) {
  return Guarded([&] { return RegDeleteValueBody(key, name); });
}

long RegCloseKey(RegistryKey key) {
  // The root was never added to the table, so closing it succeeds and changes nothing.
  if (key == kHkeyCurrentUser) return kErrorSuccess;
  return gKeys.Remove(static_cast<uintptr_t>(key)) != nullptr ? kErrorSuccess : kErrorInvalidHandle;
}

}  // namespace platform
