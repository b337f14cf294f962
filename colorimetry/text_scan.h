// The number rule shared by the library's text formats (observer tables,
// illuminant files): blanks are skipped with KaSkipBlanks (colorimetry.h).
#pragma once

#include <cstdint>

// Reads one number of the text formats at text (at most remaining characters); characters consumed, 0 when there is none.
uint32_t KaScanNumber(const char* text, uint32_t remaining, double* value);

// White space of the C locale, whatever the process locale.
inline bool KaIsWhiteSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}
