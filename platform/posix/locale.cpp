// Locale comparison under the user's collation locale, taken from the
// environment without touching the process locale.
#include <locale.h>
#include <string.h>

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "platform/platform.h"
#include "platform/posix/last_error.h"

namespace platform {
namespace {

// The name of the locale LC_ALL, else LC_COLLATE, else LANG names; "C" when none is set.
const char* UserCollationName() {
  for (const char* variable : {"LC_ALL", "LC_COLLATE", "LANG"}) {
    const char* name = std::getenv(variable);
    if (name != nullptr && *name != '\0') return name;
  }
  return "C";
}

// One locale object per locale name: building one costs far more than a
// comparison, so it is built once for each name the environment gives. They
// live as long as the process, since another thread may still compare under
// one; a process meets few locale names.
struct CollationCache {
  std::mutex mutex;
  std::vector<std::pair<std::string, locale_t>> locales;
  size_t last = 0;  // the entry the previous comparison used
};

// The user's collation locale ("C" when the named one is not installed), or
// null when none can be made. Never freed by the caller.
locale_t UserCollation() {
  static CollationCache* const cache = new CollationCache;  // never destroyed: threads may outlive exit
  const char* name = UserCollationName();
  std::lock_guard lock(cache->mutex);
  auto& locales = cache->locales;
  if (cache->last < locales.size() && locales[cache->last].first == name) return locales[cache->last].second;
  for (size_t i = 0; i < locales.size(); ++i) {
    if (locales[i].first == name) {
      cache->last = i;
      return locales[i].second;
    }
  }
  locale_t locale = newlocale(LC_COLLATE_MASK | LC_CTYPE_MASK, name, nullptr);
  if (locale == nullptr) locale = newlocale(LC_COLLATE_MASK | LC_CTYPE_MASK, "C", nullptr);
  if (locale == nullptr) return nullptr;
  locales.emplace_back(name, locale);
  cache->last = locales.size() - 1;
  return locale;
}

void FoldCase(std::string* text, locale_t locale) {
  for (char& c : *text) c = static_cast<char>(tolower_l(static_cast<unsigned char>(c), locale));
}

// strcoll_l of the two texts, folded to lower case when asked.
int Collate(uint32_t flags, const char* a, int lengthA, const char* b, int lengthB, locale_t locale) {
  if ((flags & kNormIgnoreCase) == 0 && lengthA == -1 && lengthB == -1) return strcoll_l(a, b, locale);
  std::string left = lengthA == -1 ? std::string(a) : std::string(a, static_cast<size_t>(lengthA));
  std::string right = lengthB == -1 ? std::string(b) : std::string(b, static_cast<size_t>(lengthB));
  if ((flags & kNormIgnoreCase) != 0) {
    FoldCase(&left, locale);
    FoldCase(&right, locale);
  }
  return strcoll_l(left.c_str(), right.c_str(), locale);
}

}  // namespace

int CompareString(uint32_t /*locale*/, uint32_t flags, const char* a, int lengthA, const char* b,
                  int lengthB) {
  if (a == nullptr || b == nullptr || lengthA < -1 || lengthB < -1) {
    posix::SetLastError(EINVAL);
    return 0;
  }
  int order;
  try {
    const locale_t locale = UserCollation();
    if (locale == nullptr) {
      posix::SetLastError(ENOMEM);
      return 0;
    }
    order = Collate(flags, a, lengthA, b, lengthB, locale);
  } catch (...) {
    // Out of memory for the copies or the locale cache: the call fails.
    posix::SetLastError(ENOMEM);
    return 0;
  }
  return order < 0 ? 1 : order == 0 ? 2 : 3;
}

}  // namespace platform
