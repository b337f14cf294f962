/*
 * Keeps one string value, the default profile's path, in the registry store and, when nothing else
 * names a colour directory, picks one and hands it over in KU_COLOUR. Functions that touch the
 * store hold a DefaultProfileKey for their own duration. ProvideColorDirectory consults
 * DefaultProfilePath before it searches, then records its pick in gProvided. The variable only
 * reaches code that reads the environment afterwards.
 */
#include "color_directory.h"

#include <sys/stat.h>

#include <cstdlib>
#include <vector>

#include "platform/platform.h"
#include "tintex/cli.h"
#include "tintex/profile.h"

namespace cli {

namespace {

// Stays empty when the environment or the store already decides, or when no candidate directory
// exists.
std::string gProvided;

// The key of the default profile, opened (and created when missing, as the library does).
class DefaultProfileKey {
 public:
  // A constructor that throws leaves no object behind, so the destructor closes only keys that
  // were opened.
  DefaultProfileKey() {
    if (platform::RegCreateKey(platform::kHkeyCurrentUser, KU_DEFAULT_PROFILE_KEY, &key_, nullptr) !=
        platform::kErrorSuccess)
      throw IoError{"cannot open the registry store"};
  }
  ~DefaultProfileKey() { platform::RegCloseKey(key_); }
  // A copy would close the same key a second time.
  DefaultProfileKey(const DefaultProfileKey&) = delete;
  DefaultProfileKey& operator=(const DefaultProfileKey&) = delete;
  platform::RegistryKey get() const { return key_; }

 private:
  platform::RegistryKey key_ = 0;
};

bool IsDirectory(const std::string& path) {
  struct stat status {};
  return stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

// A variable that is set but empty counts as unset.
bool Set(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr && *value != '\0';
}

}  // namespace

std::optional<std::string> DefaultProfilePath() {
  const DefaultProfileKey key;
  uint32_t type = platform::kRegNone, size = 0;
  // The null buffer asks for type and size only. A value that is not a string counts as not set.
  if (platform::RegQueryValue(key.get(), KU_DEFAULT_PROFILE_KEY, &type, nullptr, &size) != platform::kErrorSuccess ||
      type != platform::kRegSz)
    return std::nullopt;
  // The extra zero byte ends the text even if the stored bytes carry no terminator.
  std::vector<uint8_t> data(size + 1, 0);
  if (platform::RegQueryValue(key.get(), KU_DEFAULT_PROFILE_KEY, &type, data.data(), &size) != platform::kErrorSuccess)
    return std::nullopt;
  return std::string(reinterpret_cast<const char*>(data.data()));
}

void SetDefaultProfile(const std::string& path) {
  const DefaultProfileKey key;
  // The terminator is stored too: a path of 10 characters is written as 11 bytes.
  if (platform::RegSetValue(key.get(), KU_DEFAULT_PROFILE_KEY, platform::kRegSz,
                            reinterpret_cast<const uint8_t*>(path.c_str()),
                            static_cast<uint32_t>(path.size() + 1)) != platform::kErrorSuccess)
    throw IoError{"cannot write the registry store"};
}

bool UnsetDefaultProfile() {
  const DefaultProfileKey key;
  const long result = platform::RegDeleteValue(key.get(), KU_DEFAULT_PROFILE_KEY);
  // A missing value is an ordinary answer here, while other failures throw.
  if (result == platform::kErrorFileNotFound) return false;
  if (result != platform::kErrorSuccess) throw IoError{"cannot write the registry store"};
  return true;
}

void ProvideColorDirectory() {
  if (Set("KU_COLOUR") || Set("KU_COLOR") || DefaultProfilePath().has_value()) return;
  std::vector<std::string> candidates;
  // A relative XDG_DATA_HOME is ignored, and the search goes on with HOME.
  if (const char* data = std::getenv("XDG_DATA_HOME"); data != nullptr && data[0] == '/')
    candidates.push_back(std::string(data) + "/icc");
  if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0')
    candidates.push_back(std::string(home) + "/.local/share/icc");
  candidates.push_back("/usr/share/color/icc");
  for (const std::string& directory : candidates) {
    if (!IsDirectory(directory)) continue;
#ifdef _WIN32
    _putenv_s("KU_COLOUR", directory.c_str());
#else
    setenv("KU_COLOUR", directory.c_str(), 1);
#endif
    gProvided = directory;
    return;
  }
}

const std::string& ProvidedColorDirectory() { return gProvided; }

}  // namespace cli
