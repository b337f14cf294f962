/*
 * Finds the directories to search for data, that of the module first and the user data directory
 * second. The module's path is cut at its last separator, and a failure on the way yields an empty
 * string, which the list leaves out.
 */
#include <cstdint>
#include <cstring>

#include "colorimetry/colorimetry.h"
#include "foundation/foundation.h"
#include "platform/platform.h"

// The result is the index of the last separator, so the separator itself is not counted: with '/'
// as separator, "/ab/c" gives 3. Without a separator it is 0.
uint32_t KaDirectoryLength(const char* path) {
  uint32_t cut = 0;
  for (uint32_t i = 0; path[i] != '\0'; ++i) {
    // A trail byte can have the same code as the separator and must not be taken for one.
    if (platform::IsDBCSLeadByte(static_cast<uint8_t>(path[i])) && path[i + 1] != '\0') {
      ++i;  // a lead byte and its trail byte are one character
    } else if (path[i] == platform::kPathSeparator) {
      cut = i;
    }
  }
  return cut;
}

KoString KaModuleDirectory() {
  try {
    char path[platform::kMaxPath];
    if (platform::ModuleFileName(platform::ThisModule(), path, sizeof path) == 0) return KoString();
    KoString directory;
    directory.Assign(path, KaDirectoryLength(path));
    return directory;
  } catch (KoException& exception) {
    exception.ReportError();
    return KoString();
  }
}

std::vector<KoString> KaDataDirectories() {
  std::vector<KoString> directories;
  KoString own = KaModuleDirectory();
  if (own.GetLength() != 0) directories.push_back(own);
  char user[platform::kMaxPath];
  if (platform::GetUserDirectory(platform::UserDirectory::kUserData, user, sizeof user) > 0 &&
      std::strcmp(user, own.GetText()) != 0) {
    directories.emplace_back(user);
  }
  return directories;
}
