#include "frame/preferences.h"

#include <cstring>

#include "platform/platform.h"

namespace {

char preferencesPath[platform::kMaxPath];
constexpr char kFileName[] = "VUDEREV.INI";

}  // namespace

const char* KaPreferencesPath() { return preferencesPath; }

bool KaFormPreferencesPath(void* module) {
  char path[platform::kMaxPath];
  if (platform::ModuleFileName(module, path, sizeof path) == 0) return false;
  size_t cut = 0;
  for (size_t i = 0; path[i] != '\0'; ++i) {
    if (platform::IsDBCSLeadByte(static_cast<uint8_t>(path[i])) && path[i + 1] != '\0') {
      ++i;  // a lead byte and its trail byte are one character
    } else if (path[i] == platform::kPathSeparator) {
      cut = i;
    }
  }
  // The directory, the separator and the name must fit with their NUL.
  if (cut + 1 + sizeof kFileName > sizeof preferencesPath) return false;
  std::memcpy(preferencesPath, path, cut);
  preferencesPath[cut] = platform::kPathSeparator;
  std::memcpy(preferencesPath + cut + 1, kFileName, sizeof kFileName);
  return true;
}

namespace {

constexpr char kSection[] = "general";
constexpr uint32_t kValueSize = 32;

}  // namespace

bool KaReadIlluminantPref(char* tag) {
  return platform::GetPrivateProfileString(kSection, "illuminant", "D65", tag, kValueSize, preferencesPath) > 0;
}

uint16_t KaReadDeltaESpacePref() {
  char value[kValueSize];
  if (platform::GetPrivateProfileString(kSection, "deltaespace", "Lab", value, sizeof value, preferencesPath) == 0)
    return 7;
  if (std::strcmp(value, "Luv") == 0) return 9;
  if (std::strcmp(value, "CMC") == 0) return 3;
  return 7;
}

bool KaWriteDeltaESpacePref(uint16_t code) {
  const char* value = code == 9 ? "Luv" : code == 3 ? "CMC" : "Lab";
  return platform::WritePrivateProfileString(kSection, "deltaespace", value, preferencesPath);
}

void KaLoadObserverName(char* name) {
  if (platform::LoadString(platform::ThisModule(), 2, name, kValueSize) == 0) name[0] = '\0';
}
