/*
 * Matches a name in one forward scan that remembers only the latest star and falls back to it on a
 * mismatch, so no recursion is needed. If the full pattern fails, a second scan drops a trailing
 * ".*" for names without a dot.
 */
#include "platform/posix/wildcard.h"

#include <cstddef>

#include "platform/posix/text.h"

namespace platform::posix {
namespace {

bool IsContinuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

bool Matches(std::string_view pattern, std::string_view name) {
  size_t p = 0, n = 0;
  size_t starP = std::string_view::npos, starN = 0;
  while (n < name.size()) {
    if (p < pattern.size() && pattern[p] == '*') {
      // The star first stands for nothing and grows on each mismatch: "*ab" against "aab" fails at
      // the second a, restarts with the star holding one a, and then matches.
      starP = p++;
      starN = n;
    } else if (p < pattern.size() && pattern[p] == '?') {
      ++p;
      ++n;
      while (n < name.size() && IsContinuation(name[n])) ++n;
    } else if (p < pattern.size() && AsciiLower(pattern[p]) == AsciiLower(name[n])) {
      ++p;
      ++n;
    } else if (starP != std::string_view::npos) {
      // Let the last "*" take one more character and try again.
      p = starP + 1;
      n = ++starN;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  return p == pattern.size();
}

}  // namespace

bool MatchesWildcard(std::string_view pattern, std::string_view name) {
  if (Matches(pattern, name)) return true;
  return pattern.size() >= 2 && pattern.substr(pattern.size() - 2) == ".*" &&
         name.find('.') == std::string_view::npos && Matches(pattern.substr(0, pattern.size() - 2), name);
}

}  // namespace platform::posix
