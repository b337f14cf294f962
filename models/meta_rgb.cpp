// MetaRGB: the linear mRGB space on its 0..255 scale, always relative to the
// reference D65 white. The mRGB matrices are applied in double precision: their
// single-precision product moves the truncated values.
#include "models/models.h"
#include "models/monitor.h"
#include "tintex/tintex.h"

extern "C" {

float* KaMetaRGBToXYZ(float* xyz, const KaRGBColor* rgb) {
  double out[3];
  KaApplyMatrix3Double(kXYZFromMRGB, rgb->r, rgb->g, rgb->b, out);
  for (int i = 0; i < 3; ++i) xyz[i] = static_cast<float>(out[i]);
  return xyz;
}

// Truncated, not rounded: the white comes back as (254, 255, 255).
KaRGBColor* KaXYZToMetaRGB(KaRGBColor* rgb, const float* xyz) {
  double out[3];
  KaApplyMatrix3Double(kMRGBFromXYZ, xyz[0], xyz[1], xyz[2], out);
  uint16_t channel[3];
  for (int i = 0; i < 3; ++i) {
    // The linear value is held as a float before it is clipped and truncated.
    const float linear = static_cast<float>(out[i]);
    channel[i] = linear > 0.0f ? (linear < 255.0f ? static_cast<uint16_t>(linear) : 255) : 0;
  }
  *rgb = {channel[0], channel[1], channel[2]};
  return rgb;
}

void KaSetMetaRGB(VuDerev* color, const KaRGBColor* rgb) {
  float xyz[3];
  KaSetD65Space(color, kKaSpaceMetaRGB, rgb, sizeof *rgb, KaMetaRGBToXYZ(xyz, rgb));
}

void KaGetMetaRGB(const VuDerev* color, KaRGBColor* rgb) {
  if (!KaGetStored(color, kKaSpaceMetaRGB, rgb, sizeof *rgb)) KaXYZToMetaRGB(rgb, color->d65XYZ);
}

}  // extern "C"
