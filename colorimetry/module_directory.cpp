#include <cstdint>

#include "colorimetry/colorimetry.h"
#include "foundation/foundation.h"
#include "platform/platform.h"

KoString KaModuleDirectory() {
  try {
    char path[platform::kMaxPath];
    if (platform::ModuleFileName(platform::ThisModule(), path, sizeof path) == 0) return KoString();
    // The directory ends at the last separator that is a character of its own,
    // not the trail byte of a double-byte character.
    uint32_t cut = 0;
    for (uint32_t i = 0; path[i] != '\0'; ++i) {
      if (platform::IsDBCSLeadByte(static_cast<uint8_t>(path[i])) && path[i + 1] != '\0') {
        ++i;
      } else if (path[i] == platform::kPathSeparator) {
        cut = i;
      }
    }
    KoString directory;
    directory.Assign(path, cut);
    return directory;
  } catch (KoException& exception) {
    exception.ReportError();
    return KoString();
  }
}
