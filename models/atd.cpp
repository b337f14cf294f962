// ATD and a-t-d: opponent channels of the linear mRGB space, A = r/4 + 3g/4,
// T = r - g, D = (r + g)/2 - b. Both refer to the reference D65 white.
#include <algorithm>
#include <cmath>

#include "models/models.h"
#include "tintex/tintex.h"

namespace {

// Rows A, T, D; columns X, Y, Z.
constexpr double kXYZToATD[9] = {
    -0.21581713377695147, 2.66937761075129,    0.07881279284020053,
    5.977072522311957,    -4.841775889321508,  -0.7705431276822946,
    0.9641036164132638,   1.6477454051955231,  -2.357811634874405,
};

// Rows X, Y, Z; columns A, T, D.
constexpr double kATDToXYZ[9] = {
    0.37264369853201806, 0.1886990610516157,   -0.04921159619436473,
    0.39215686274509803, 0.012715716945743753, 0.008952780182298423,
    0.42643008085165246, 0.0860449190868349,   -0.43798798859789223,
};

void ToXYZ(float* xyz, double a, double t, double d) {
  double out[3];
  KaApplyMatrix3Double(kATDToXYZ, a, t, d, out);
  for (int i = 0; i < 3; ++i) xyz[i] = static_cast<float>(out[i]);
}

// The achromatic sum r + 1.5 g + b, in the form the chromaticities divide by.
double Sum(double a, double t, double d) { return 0.625 * t - (-3.5) * a - d; }

int16_t Round(double value) { return static_cast<int16_t>(KaTruncate(std::floor(value + 0.5))); }

}  // namespace

extern "C" {

int16_t* KaXYZToATD(int16_t* atd, const float* xyz) {
  double out[3];
  KaApplyMatrix3Double(kXYZToATD, xyz[0], xyz[1], xyz[2], out);
  for (int i = 0; i < 3; ++i) atd[i] = Round(out[i]);
  return atd;
}

float* KaATDToXYZ(float* xyz, const int16_t* atd) {
  ToXYZ(xyz, atd[0], atd[1], atd[2]);
  return xyz;
}

void KaSetATD(VuDerev* color, const int16_t* atd) {
  float xyz[3];
  KaSetD65Space(color, kKaSpaceATD, atd, 3 * sizeof(int16_t), KaATDToXYZ(xyz, atd));
}

void KaGetATD(const VuDerev* color, int16_t* atd) {
  if (!KaGetStored(color, kKaSpaceATD, atd, 3 * sizeof(int16_t))) KaXYZToATD(atd, color->d65XYZ);
}

float* KaXYZToASmalltd(float* result, const float* xyz) {
  double atd[3];
  KaApplyMatrix3Double(kXYZToATD, xyz[0], xyz[1], xyz[2], atd);
  double a = atd[0];
  double t = atd[1];
  double d = atd[2];
  double s = Sum(a, t, d);
  if (!(s > 0.0)) {
    // Outside the mRGB gamut: clip r, g, b to 0..255 and try again.
    const double r = std::clamp(a + 0.75 * t, 0.0, 255.0);
    const double g = std::clamp(a - 0.25 * t, 0.0, 255.0);
    const double b = std::clamp(a + 0.25 * t - d, 0.0, 255.0);
    a = 0.75 * g + 0.25 * r;
    t = r - g;
    d = (r + g) / 2.0 - b;
    s = Sum(a, t, d);
  }
  result[0] = static_cast<float>(a);
  result[1] = static_cast<float>(s > 0.0 ? t / s : t);
  result[2] = static_cast<float>(s > 0.0 ? d / s : d);
  return result;
}

float* KaASmalltdToXYZ(float* xyz, const float* atd) {
  const double a = atd[0];
  const double t = atd[1];
  const double d = atd[2];
  // The divisor equals 3.5 A / S, so it vanishes for the colours with A = 0
  // (in the gamut: the mRGB blues, all a-t-d (0, 0, -1)), whose S the triple
  // does not hold. S is then taken as 0, which gives black for them.
  const double divisor = d + 1.0 - 0.625 * t;
  const double s = divisor != 0.0 ? 3.5 * a / divisor : 0.0;
  ToXYZ(xyz, a, t * s, d * s);
  return xyz;
}

void KaSetASmalltd(VuDerev* color, const float* atd) {
  float xyz[3];
  KaSetD65Space(color, kKaSpaceASmalltd, atd, 3 * sizeof(float), KaASmalltdToXYZ(xyz, atd));
}

void KaGetASmalltd(const VuDerev* color, float* atd) {
  if (!KaGetStored(color, kKaSpaceASmalltd, atd, 3 * sizeof(float))) KaXYZToASmalltd(atd, color->d65XYZ);
}

}  // extern "C"
