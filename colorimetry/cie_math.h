// Pieces shared by the CIE conversions: the lightness function and its
// inverse, and the polar (LCh) form of an opponent pair. Inline because the
// conversions are hot.
#pragma once

#include <cmath>

namespace cie {

inline constexpr double kEpsilon = 0.008856;
inline constexpr double kKappa = 903.3;
inline constexpr double kInverseKappa = 0.0011070519207350825;
inline constexpr double kLightnessThreshold = 7.9996247999999985;  // kKappa * kEpsilon in double
inline constexpr double kSlope = 7.787;
inline constexpr double kInverseSlope = 0.1284191601386927;
inline constexpr double kOffset = 0.13793103448275862;  // 16/116
inline constexpr double kInverse116 = 0.008620689655172414;
inline constexpr double kOneThird = 0.3333333333333333;
inline constexpr double kDegreesPerRadian = 57.29577951308232;
inline constexpr double kRadiansPerDegree = 0.017453292519943295;

// A power, not std::cbrt: the two differ in the last bit for most inputs, and
// that shows in the float a and b of near-neutral colours.
inline double F(double t) { return t > kEpsilon ? std::pow(t, kOneThird) : kSlope * t + kOffset; }

// L* of the relative luminance yr, given fy = F(yr).
inline double Lightness(double yr, double fy) { return yr > kEpsilon ? 116.0 * fy - 16.0 : kKappa * yr; }

// The least double f whose linear candidate (f - kOffset) · kInverseSlope,
// rounded as computed, exceeds kEpsilon. The candidate never falls as f
// grows, so comparing f with it chooses as comparing the candidate would.
inline constexpr double kCubeFrom = 0x1.a7b75d00feb89p-3;

// The inverse of F. The branch is that of the linear candidate, not of f
// against 24/116; the candidate is computed only where it is the result.
inline double FromF(double f) { return f >= kCubeFrom ? f * f * f : (f - kOffset) * kInverseSlope; }

// a / 500 and a / 200 for a float a, without a division: a times the
// divisor's reciprocal split in two, the first part of 29 bits so that its
// product with a's 24 is exact. A float's quotient by 500 lies at least 1/250
// of a unit in the last place from a halfway point (by 200, 1/50), far beyond
// the error of the second product, so the sum rounds to the quotient itself;
// checked for every float.
inline double Over500(float a) { return a * 0x1.0624dd2p-9 + a * 0x1.e353f7ced9168p-38; }
inline double Over200(float a) { return a * 0x1.47ae147p-8 + a * 0x1.5c28f5c28f5c3p-37; }

struct Luminance {
  double yr;  // relative luminance
  double fy;  // F(yr)
};

// The inverse of Lightness.
inline Luminance FromLightness(double lightness) {
  if (lightness >= kLightnessThreshold) {
    const double fy = (lightness + 16.0) * kInverse116;
    return {fy * fy * fy, fy};
  }
  const double yr = lightness * kInverseKappa;
  return {yr, kSlope * yr + kOffset};
}

// (L, p, q) to (L, C, h): C = |(p, q)|, h in degrees in (0, 360], 0 when C is 0.
inline void ToPolar(float* lch, const float* opponent) {
  const double p = opponent[1];
  const double q = opponent[2];
  const float chroma = static_cast<float>(std::sqrt(p * p + q * q));
  double hue = 0.0;
  if (chroma != 0.0f) {
    hue = std::atan2(q, p) * kDegreesPerRadian;
    if (hue <= 0.0) hue += 360.0;
  }
  lch[0] = opponent[0];
  lch[1] = chroma;
  lch[2] = static_cast<float>(hue);
}

// (L, C, h) to (L, p, q), each rounded to float.
inline void FromPolar(float* opponent, const float* lch) {
  const double chroma = lch[1];
  const double angle = lch[2] * kRadiansPerDegree;
  const float lightness = lch[0];
  opponent[1] = static_cast<float>(chroma * std::cos(angle));
  opponent[2] = static_cast<float>(chroma * std::sin(angle));
  opponent[0] = lightness;
}

}  // namespace cie
