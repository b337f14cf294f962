// Where the loaded library and the running program live, and the absolute
// path of a file.
#pragma once

#include <string>

namespace cli {

// The directory of the loaded library; "." when it has no directory part, empty when unknown.
std::string LibraryDirectory();
// The directory of the running program; empty when unknown.
std::string ExecutableDirectory();
// The absolute path of an existing file (links resolved on POSIX); empty, with
// errno set, when there is none.
std::string AbsolutePath(const std::string& file);

}  // namespace cli
