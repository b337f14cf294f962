// Simple CMYK: the complement of the monitor RGB, without black generation.
// K is carried but never used for colour.

#include "frame/record.h"
#include "models/models.h"
#include "tintex/tintex.h"

namespace {

constexpr double kInverse255 = 0.00392156862745098;

// trunc((1 - fraction) * 255); fractions outside 0..1 give the nearest valid
// channel instead of a value outside 0..255.
uint16_t Complement(float fraction) {
  const double value = (1.0 - fraction) * 255.0;
  if (!(value > 0.0)) return 0;
  return value < 255.0 ? static_cast<uint16_t>(value) : 255;
}

}  // namespace

extern "C" {

float* KaCMYKToXYZ(float* xyz, const float* cmyk) {
  const KaRGBColor rgb = {Complement(cmyk[0]), Complement(cmyk[1]), Complement(cmyk[2])};
  return KaRGBToXYZ(xyz, &rgb);
}

float* KaXYZToCMYK(float* cmyk, const float* xyz) {
  KaRGBColor rgb;
  KaXYZToRGB(&rgb, xyz);
  cmyk[0] = static_cast<float>(1.0 - rgb.r * kInverse255);
  cmyk[1] = static_cast<float>(1.0 - rgb.g * kInverse255);
  cmyk[2] = static_cast<float>(1.0 - rgb.b * kInverse255);
  cmyk[3] = 0.0f;
  return cmyk;
}

void KaSetCMYK(VuDerev* color, const float* cmyk) {
  float xyz[3];
  KaSetSpace(color, kKaSpaceCMYK, cmyk, 4 * sizeof(float), KaCMYKToXYZ(xyz, cmyk));
}

void KaGetCMYK(const VuDerev* color, float* cmyk) {
  if (KaGetStored(color, kKaSpaceCMYK, cmyk, 4 * sizeof(float))) return;
  float xyz[3];
  KaGetXYZ(color, xyz);
  KaXYZToCMYK(cmyk, xyz);
}

}  // extern "C"
