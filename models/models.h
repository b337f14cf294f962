// What the colour models share among themselves and with the rest of the
// library beyond their exported functions (declared in tintex/models.h).
#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>

#include "frame/record.h"
#include "tintex/tintex.h"

// Row-major 3x3 m applied to (p, q, r) in double precision throughout: the
// double-precision counterpart of KaApplyMatrix3, for the matrices of the
// linear mRGB space.
inline void KaApplyMatrix3Double(const double* m, double p, double q, double r, double* out) {
  for (int i = 0; i < 3; ++i) out[i] = m[3 * i] * p + m[3 * i + 1] * q + m[3 * i + 2] * r;
}

// Truncation toward zero into a 32-bit integer; NaN and values beyond the
// 32-bit range give 0 instead of undefined behaviour.
inline int32_t KaTruncate(double value) {
  if (!(std::fabs(value) < 2147483648.0)) return 0;
  return static_cast<int32_t>(value);
}

// Truncation into the device range 0..255: values below 0 and NaN give 0,
// values above 255 give 255.
inline uint16_t KaTruncateToByte(double value) {
  if (!(value > 0.0)) return 0;
  return value >= 255.0 ? 255 : static_cast<uint16_t>(value);
}

// The channel function of the HSL inverse; hue in degrees, any value.
double KaHSLChannel(double m1, double m2, double hue);

// The cone-ratio cache of KaVonKriesAdapt: the last pair of whites (compared
// as raw bytes) and their ratios. One per thread, so that threads converting
// separate records never see each other's half-written pair. All zero before
// the thread's first adaptation.
struct KaVonKriesCache {
  float from[3];
  float to[3];
  float ratios[3];
};
KaVonKriesCache& KaVonKriesCacheState();
