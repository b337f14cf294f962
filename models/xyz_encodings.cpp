// The XYZ encodings of the colour-matching module's colour records: Mac XYZ
// (1.15 fixed point) and the words of the linear mRGB identity space.
#include <cmath>

#include "models/models.h"
#include "models/monitor.h"

namespace {

// Truncated toward zero, then clamped to a 16-bit word.
uint16_t Word(double value) {
  const double truncated = std::trunc(value);
  if (!(truncated > 0.0)) return 0;
  if (truncated > 65535.0) return 65535;
  return static_cast<uint16_t>(truncated);
}

}  // namespace

extern "C" void KaXYZToMacXYZ(const float* xyz, uint16_t* mac) {
  for (int i = 0; i < 3; ++i) mac[i] = Word(xyz[i] * 327.68);
}

void KaMacXYZToXYZ(const uint16_t* mac, float* xyz) {
  for (int i = 0; i < 3; ++i) xyz[i] = static_cast<float>(mac[i] * 0.0030517578125);
}

void KaXYZToMRGB16(const float* xyz, uint16_t* words) {
  double linear[3];
  KaApplyMatrix3Double(kMRGBFromXYZ, xyz[0], xyz[1], xyz[2], linear);
  for (int i = 0; i < 3; ++i) words[i] = Word(256.0 * linear[i]);
}

void KaMRGB16ToXYZ(const uint16_t* words, float* xyz) {
  double out[3];
  KaApplyMatrix3Double(kXYZFromMRGB, words[0] * 0.00390625, words[1] * 0.00390625, words[2] * 0.00390625, out);
  for (int i = 0; i < 3; ++i) xyz[i] = static_cast<float>(out[i]);
}
