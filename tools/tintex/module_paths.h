// Where the loaded library and the running program live.
#pragma once

#include <string>

namespace cli {

// The directory of the loaded library; "." when it has no directory part, empty when unknown.
std::string LibraryDirectory();
// The directory of the running program; empty when unknown.
std::string ExecutableDirectory();

}  // namespace cli
