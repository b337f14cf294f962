#include "frame/preferences.h"

#include <cstring>
#include <string>

#include "colorimetry/colorimetry.h"
#include "foundation/foundation.h"
#include "platform/platform.h"

namespace {

constexpr char kFileName[] = "VUDEREV.INI";

// The file beside the library, and the user's own copy (empty without a
// per-user directory). Reads take the user's copy when it exists; writes go
// there when it exists or the library's directory takes no new file, the way
// Windows virtualises writes to a program's folder.
char preferencesPath[platform::kMaxPath];
std::string libraryDirectory;
std::string userDirectory;

std::string UserPath() { return userDirectory.empty() ? std::string() : userDirectory + "/" + kFileName; }

const char* ReadPath() {
  static std::string user;
  user = UserPath();
  return !user.empty() && platform::IsRegularFile(user.c_str()) ? user.c_str() : preferencesPath;
}

// The user's copy starts as the file beside the library, so that every other
// setting carries over; false when it could not be made.
bool StartUserCopy(const std::string& user) {
  std::string text;
  try {
    text = KoReadDataFile(KoString(preferencesPath));
  } catch (KoFileException&) {
    return true;  // nothing beside the library to carry over
  }
  const platform::FileHandle file =
      platform::CreateFile(user.c_str(), platform::kGenericWrite, 0, platform::kCreateNew);
  if (file == platform::kInvalidFile) return false;
  uint32_t written = 0;
  const bool copied = platform::WriteFile(file, text.data(), static_cast<uint32_t>(text.size()), &written);
  return platform::CloseHandle(file) && copied;
}

// The file a write goes to, or empty when the user's copy could not be started.
std::string WritePath() {
  const std::string user = UserPath();
  if (user.empty() || platform::IsRegularFile(user.c_str())) return user.empty() ? preferencesPath : user;
  if (platform::IsDirectoryWritable(libraryDirectory.c_str())) return preferencesPath;
  if (!platform::CreateDirectoryPath(userDirectory.c_str()) || !StartUserCopy(user)) return "";
  return user;
}

}  // namespace

const char* KaPreferencesPath() { return preferencesPath; }

bool KaFormPreferencesPath(void* module) {
  char path[platform::kMaxPath];
  if (platform::ModuleFileName(module, path, sizeof path) == 0) return false;
  const size_t cut = KaDirectoryLength(path);
  // The directory, the separator and the name must fit with their NUL.
  if (cut + 1 + sizeof kFileName > sizeof preferencesPath) return false;
  std::memcpy(preferencesPath, path, cut);
  preferencesPath[cut] = platform::kPathSeparator;
  std::memcpy(preferencesPath + cut + 1, kFileName, sizeof kFileName);
  libraryDirectory.assign(path, cut);
  char user[platform::kMaxPath];
  userDirectory = platform::GetUserDirectory(platform::UserDirectory::kUserSettings, user, sizeof user) > 0 ? user : "";
  return true;
}

namespace {

constexpr char kSection[] = "general";
constexpr uint32_t kValueSize = 32;

}  // namespace

bool KaReadIlluminantPref(char* tag) {
  return platform::GetPrivateProfileString(kSection, "illuminant", "D65", tag, kValueSize, ReadPath()) > 0;
}

uint16_t KaReadDeltaESpacePref() {
  char value[kValueSize];
  if (platform::GetPrivateProfileString(kSection, "deltaespace", "Lab", value, sizeof value, ReadPath()) == 0)
    return 7;
  if (std::strcmp(value, "Luv") == 0) return 9;
  if (std::strcmp(value, "CMC") == 0) return 3;
  return 7;
}

bool KaWriteDeltaESpacePref(uint16_t code) {
  const char* value = code == 9 ? "Luv" : code == 3 ? "CMC" : "Lab";
  try {
    const std::string path = WritePath();
    if (!path.empty() && platform::WritePrivateProfileString(kSection, "deltaespace", value, path.c_str())) return true;
    // Never dropped silently: the user hears of it under the library's caption.
    KoFileException(KoString(path.empty() ? UserPath().c_str() : path.c_str()), KoFile::kErrorWrite,
                    static_cast<int32_t>(platform::GetLastError()))
        .ReportError();
  } catch (...) {
    // Out of memory while forming the path: the change is not stored.
  }
  return false;
}

void KaLoadObserverName(char* name) {
  if (platform::LoadString(platform::ThisModule(), 2, name, kValueSize) == 0) name[0] = '\0';
}
