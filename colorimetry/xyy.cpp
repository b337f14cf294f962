// Chromaticity x, y with luminance Y; no white involved.
#include "frame/record.h"
#include "tintex/tintex.h"

extern "C" {

float* KaXYZToxyY(float* xyy, const float* xyz) {
  const double x = xyz[0];
  const double y = xyz[1];
  const double sum = x + y + xyz[2];
  const double factor = sum == 0.0 ? 1.0 : 1.0 / sum;
  xyy[0] = static_cast<float>(x * factor);
  xyy[1] = static_cast<float>(y * factor);
  xyy[2] = static_cast<float>(y);
  return xyy;
}

float* KaxyYToXYZ(float* xyz, const float* xyy) {
  const double x = xyy[0];
  const double y = xyy[1];
  const double luminance = xyy[2];
  const double factor = y == 0.0 ? 1.0 : luminance / y;
  xyz[0] = static_cast<float>(x * factor);
  xyz[1] = static_cast<float>(luminance);
  xyz[2] = static_cast<float>((1.0 - x - y) * factor);
  return xyz;
}

void KaSetxyY(VuDerev* color, const float* xyy) {
  float xyz[3];
  KaSetSpace(color, kKaSpacexyY, xyy, 3 * sizeof(float), KaxyYToXYZ(xyz, xyy));
}

// Always through XYZ, even for a record set as xyY.
void KaGetxyY(const VuDerev* color, float* xyy) {
  float xyz[3];
  KaGetXYZ(color, xyz);
  KaXYZToxyY(xyy, xyz);
}

}  // extern "C"
