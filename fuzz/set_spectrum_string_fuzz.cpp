// Fuzzes the spectrum text: the input, NUL-terminated, is read into a record of
// a context with the CIE 1931 observer; whatever was read is written back at
// capacities taken from the input.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "colorimetry/colorimetry.h"

namespace {

KaContext* Context() {
  static KaContext context{};
  static const bool ready = [] {
    KaSetContext(&context);
    if (!KaLoadObserver("CIE1931")) return false;
    float flat[kKaSpectrumSamples];
    for (float& s : flat) s = 1.0f;
    KaSetIlluminantTables(flat);
    return true;
  }();
  if (!ready) abort();
  return &context;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Context();
  const std::string text(reinterpret_cast<const char*>(data), size);
  VuDerev color;
  KaClear(&color);
  color.spectrumType = size > 0 ? data[0] % 5 : 0;
  const VuDerev before = color;
  const char* end = KaSetSpectrumString(&color, text.c_str());
  if (end == nullptr) {
    if (std::memcmp(&before, &color, sizeof color) != 0) abort();
  } else if (end < text.c_str() || end > text.c_str() + std::strlen(text.c_str())) {
    abort();
  }

  const uint16_t capacity = size > 1 ? static_cast<uint16_t>(data[1] | (data[size - 1] << 8)) % 700 : 0;
  std::string buffer(capacity + 8u, '#');
  uint16_t count = capacity;
  KaGetSpectrumString(&color, buffer.data(), &count);
  for (size_t i = capacity; i < buffer.size(); ++i)
    if (buffer[i] != '#') abort();
  if (capacity > 0 && (count >= capacity || buffer[count] != '\0' || std::strlen(buffer.c_str()) != count)) abort();
  return 0;
}
