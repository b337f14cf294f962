/*
 * Writes a spectrum as tab-separated numbers and reads one back from numbers separated by white
 * space. Both directions use the number routines of the library, so the text does not depend on
 * the locale.
 */
#include <cstring>

#include "colorimetry/colorimetry.h"
#include "colorimetry/text_scan.h"

namespace {

// The text of one sample: seven decimals without their trailing zeros.
int FormatSample(float sample, char* text) {
  // The point stops the trimming, so digits before it are kept: 0.5 gives "0.5", 1 gives "1." and
  // 0 gives "0.".
  int length = KaFormatReal(sample, 7, text);
  while (length > 0 && text[length - 1] == '0') --length;
  text[length] = '\0';
  return length;
}

}  // namespace

extern "C" {

// On entry count is the buffer size with the NUL, on return the length without it. Items are
// written whole or not at all: for 0.5 and 0.25, size 9 holds both, while size 8 ends after the
// first tab with count 4.
void KaGetSpectrumString(const VuDerev* color, char* buffer, uint16_t* count) {
  const uint32_t capacity = *count;
  *count = 0;
  // No room even for the NUL.
  if (capacity == 0) return;
  const bool valid = KaIsSpectrumValid(color) != 0;
  uint32_t written = 0;
  char item[kKaRealTextSize];
  for (int i = 0; i < kKaSpectrumSamples; ++i) {
    if (i > 0) {
      if (written + 1 >= capacity) break;
      buffer[written++] = '\t';
    }
    int length = 4;
    if (valid)
      length = FormatSample(color->spectrum[i], item);
    else
      std::memcpy(item, "????", 5);
    if (written + static_cast<uint32_t>(length) >= capacity) break;
    std::memcpy(buffer + written, item, static_cast<size_t>(length));
    written += static_cast<uint32_t>(length);
  }
  buffer[written] = '\0';
  *count = static_cast<uint16_t>(written);
}

// The samples are gathered locally, so the record changes only when all of them parse. The result
// points just past the last number.
const char* KaSetSpectrumString(VuDerev* color, const char* text) {
  float samples[kKaSpectrumSamples];
  for (float& sample : samples) {
    while (KaIsWhiteSpace(*text)) ++text;
    double value = 0;
    const int consumed = KaParseReal(text, &value);
    if (consumed == 0) return nullptr;
    text += consumed;
    sample = static_cast<float>(value);
  }
  KaSetSpectrum(color, samples);
  return text;
}

}  // extern "C"
