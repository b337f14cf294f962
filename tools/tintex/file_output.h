// Files the tool writes: complete or not at all.
#pragma once

#include <string>

namespace cli {

// Writes text beside path and moves it there, so that a failure leaves the old file (or
// none) as it was. replace false keeps an existing file and is a UsageError.
void WriteFileAtomically(const std::string& path, const std::string& text, bool replace);

}  // namespace cli
