// Windows file-name wildcards: "*" any run of characters, "?" one character
// (one UTF-8 sequence), compared without regard to ASCII case; a trailing
// ".*" also matches a name without an extension, so "*.*" matches every name.
#pragma once

#include <string_view>

namespace platform::posix {

bool MatchesWildcard(std::string_view pattern, std::string_view name);

}  // namespace platform::posix
