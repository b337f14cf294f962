// A reflectance spectrum given on the command line: 32 samples, or a file with --file.
#pragma once

#include "options.h"
#include "tintex/tintex.h"

namespace cli {

// Sets color from the --file option or the positional samples, under the current illuminant.
// False when neither was given; bad or mixed input throws UsageError.
bool SetSpectrumInput(const ParsedArgs& parsed, VuDerev* color);

}  // namespace cli
