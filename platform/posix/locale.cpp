// Locale comparison under the user's collation locale, taken from the
// environment without touching the process locale.
#include <locale.h>
#include <string.h>

#include <cctype>
#include <cstdlib>
#include <string>

#include "platform/platform.h"
#include "platform/posix/last_error.h"

namespace platform {
namespace {

// The locale named by LC_ALL, else LC_COLLATE, else LANG; "C" when none is
// set or the named one is not installed. The caller frees it.
locale_t UserCollation() {
  for (const char* variable : {"LC_ALL", "LC_COLLATE", "LANG"}) {
    const char* name = std::getenv(variable);
    if (name == nullptr || *name == '\0') continue;
    if (locale_t locale = newlocale(LC_COLLATE_MASK | LC_CTYPE_MASK, name, nullptr)) return locale;
    break;
  }
  return newlocale(LC_COLLATE_MASK | LC_CTYPE_MASK, "C", nullptr);
}

}  // namespace

int CompareString(uint32_t /*locale*/, uint32_t flags, const char* a, int lengthA, const char* b,
                  int lengthB) {
  if (a == nullptr || b == nullptr || lengthA < -1 || lengthB < -1) {
    posix::SetLastError(EINVAL);
    return 0;
  }
  std::string left = lengthA == -1 ? std::string(a) : std::string(a, static_cast<size_t>(lengthA));
  std::string right = lengthB == -1 ? std::string(b) : std::string(b, static_cast<size_t>(lengthB));
  const locale_t locale = UserCollation();
  if (locale == nullptr) {
    posix::SetLastError(ENOMEM);
    return 0;
  }
  if ((flags & kNormIgnoreCase) != 0) {
    for (std::string* text : {&left, &right}) {
      for (char& c : *text) c = static_cast<char>(tolower_l(static_cast<unsigned char>(c), locale));
    }
  }
  const int order = strcoll_l(left.c_str(), right.c_str(), locale);
  freelocale(locale);
  return order < 0 ? 1 : order == 0 ? 2 : 3;
}

}  // namespace platform
