// Fuzzes the CIEI reader of illuminant files: the input becomes the text with
// a NUL after it, as a file is read.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "colorimetry/illuminant_text.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  KaIlluminantText read;
  if (KaReadIlluminantText(text.c_str(), &read)) {
    // The name always ends within its field.
    size_t length = 0;
    while (length < sizeof read.name && read.name[length] != '\0') ++length;
    if (length >= sizeof read.name) abort();
  }
  return 0;
}
