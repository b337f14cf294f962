// CIELAB as three 16-bit words at the profile transforms (ICC version 2 Lab:
// L · 652.8, (a + 128) · 256).
#include <cmath>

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
