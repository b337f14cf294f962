// The default profile on the engine route: a registry value under the host
// program's key, with a warning when it is not set.
#include <cctype>
#include <cstring>

#include "icc/profile_directories.h"
#include "platform/platform.h"
#include "tintex/profile.h"

namespace {

// The key and the name of its value are the same text.
constexpr char kDefaultProfileKey[] = KU_DEFAULT_PROFILE_KEY;

constexpr uint32_t kWarningInterval = 30000;  // milliseconds
constexpr char kHostExecutable[] = "PRISMO.EXE";
constexpr char kWarningCaption[] = "DEFAULT PRISMO PROFILE NOT SET";
constexpr char kWarningText[] =
    "The default profile is not set or is invalid.\n"
    "Default color matching will be used unless a default profile\n"
    "is selected from the PREFERENCES/DEFAULT PROFILE\n"
    "dialogue under the EDIT menu.";

bool RunsInHostProgram() {
  char path[256];
  if (platform::ModuleFileName(nullptr, path, sizeof path) == 0) return false;
  for (char* at = path; *at != '\0'; ++at) *at = static_cast<char>(std::toupper(static_cast<unsigned char>(*at)));
  return std::strstr(path, kHostExecutable) != nullptr;
}

void WarnAboutMissingDefault() {
  const uint32_t now = platform::GetTickCount();
  if (now - gKuLastDefaultProfileWarning <= kWarningInterval) return;
  gKuLastDefaultProfileWarning = now;
  if (RunsInHostProgram()) {
    platform::MessageBox(nullptr, kWarningText, kWarningCaption,
                         platform::kMbOk | platform::kMbIconExclamation | platform::kMbTopmost);
  }
}

}  // namespace

uint32_t gKuLastDefaultProfileWarning = 0;

BOOL KuEngineGetStandardProfile(char* buffer, uint32_t* size) {
  platform::RegistryKey key = 0;
  bool existed = false;
  if (platform::RegCreateKey(platform::kHkeyCurrentUser, kDefaultProfileKey, &key, &existed) !=
      platform::kErrorSuccess) {
    return 0;
  }
  uint32_t type = platform::kRegNone;
  const bool found = existed &&
                     platform::RegQueryValue(key, kDefaultProfileKey, &type, reinterpret_cast<uint8_t*>(buffer),
                                             size) == platform::kErrorSuccess &&
                     type == platform::kRegSz;
  if (!found) WarnAboutMissingDefault();
  platform::RegCloseKey(key);
  return found ? 1 : 0;
}
