// The CIEI text of an illuminant, shared by the built-in resources and the
// illuminant files. Private to colorimetry/ (and its fuzz target).
#pragma once

#include "tintex/tintex.h"

// What a CIEI text holds: the descriptive name and the 32 samples as written
// (not yet normalised).
struct KaIlluminantText {
  char name[kKaNameSize];
  float spectrum[kKaSpectrumSamples];
};

// Reads a NUL-terminated CIEI text into *out; false when the text is not one
// (*out is then unspecified). Nothing past the NUL is read. A name longer than
// 31 characters keeps its first 31.
bool KaReadIlluminantText(const char* text, KaIlluminantText* out);
