// Colours as the profile transforms take them: CIELAB as three 16-bit words
// (ICC version 2 Lab: L · 652.8, (a + 128) · 256), and separation values as
// 16-bit words ("CMYK", "RGB ") or bytes ("MCH6").
#include <cstring>

#include "separation/separation.h"

namespace {

// Truncation toward zero into a word. Values below the word's range (a
// negative L) give 0 rather than wrapping around to a light colour; NaN gives 0.
uint16_t Word(double value) {
  if (!(value > 0.0)) return 0;
  if (!(value < 65535.0)) return 0xFFFF;
  return static_cast<uint16_t>(value);
}

// At 127.99609375 itself the product is 65535 already.
uint16_t AxisWord(float value) {
  if (value <= -128.0f) return 0;
  if (value > 127.99609375f) return 0xFFFF;
  return Word((value + 128.0) * 256.0);
}

// trunc(v × 65535) into a word; values outside 0..1 give the nearest end
// instead of wrapping around.
uint16_t DeviceWord(float value) { return Word(value * 65535.0); }

// trunc(v × 255 + 0.5), capped at 255 and, instead of wrapping, at 0.
uint8_t DeviceByte(float value) {
  const double scaled = value * 255.0 + 0.5;
  if (!(scaled > 0.0)) return 0;
  return scaled < 255.0 ? static_cast<uint8_t>(scaled) : 255;
}

constexpr double kInverse255 = 0.00392156862745098;

}  // namespace

void KaLabToWords(const float* lab, uint16_t* words) {
  words[0] = lab[0] > 100.0f ? 0xFF00 : Word(lab[0] * 652.8000000000001);
  words[1] = AxisWord(lab[1]);
  words[2] = AxisWord(lab[2]);
}

void KaWordsToLab(const uint16_t* words, float* lab) {
  lab[0] = static_cast<float>(words[0] * 100 * 1.5318627450980392e-05);
  lab[1] = static_cast<float>(words[1] * 0.00390625 - 128);
  lab[2] = static_cast<float>(words[2] * 0.00390625 - 128);
}

int KaSeparationChannels(uint32_t outputType) {
  switch (outputType) {
    case kKaSepTypeCMYK:
      return 4;
    case kKaSepTypeRGB:
      return 3;
    case kKaSepTypeMCH6:
      return 6;
    default:
      return 0;
  }
}

// Only the high byte of a word counts.
void KaSeparationOfColor(uint32_t outputType, const COLOR& color, float* separation) {
  const int channels = KaSeparationChannels(outputType);
  for (int k = 0; k < channels; ++k) {
    const unsigned byte = outputType == kKaSepTypeMCH6 ? KuGetColorByte(&color, k) : KuGetColorWord(&color, k) >> 8;
    separation[k] = static_cast<float>(byte * kInverse255);
  }
}

COLOR KaColorOfSeparation(uint32_t outputType, const float* separation) {
  COLOR color;
  std::memset(&color, 0, sizeof color);
  const int channels = KaSeparationChannels(outputType);
  for (int k = 0; k < channels; ++k) {
    if (outputType == kKaSepTypeMCH6) {
      KuSetColorByte(&color, k, DeviceByte(separation[k]));
    } else {
      KuSetColorWord(&color, k, DeviceWord(separation[k]));
    }
  }
  return color;
}
