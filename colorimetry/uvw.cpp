// CIE 1960 UCS tristimulus values U, V, W; no white involved.
#include "frame/record.h"
#include "tintex/tintex.h"

extern "C" {

// Inputs are copied first, so uvw and xyz may be the same array. XYZ (3, 4, 5) gives U = 2, V = 4
// and W = 2.5 - 1.5 + 6 = 7.
float* KaXYZToUVW(float* uvw, const float* xyz) {
  const double x = xyz[0];
  const double y = xyz[1];
  const double z = xyz[2];
  uvw[0] = static_cast<float>(x * 0.6666666666666666);
  uvw[1] = static_cast<float>(y);
  uvw[2] = static_cast<float>(0.5 * z - 0.5 * x + 1.5 * y);
  return uvw;
}

// Solves the W equation for Z: from (2, 4, 7), Z = 3 - 12 + 14 = 5.
float* KaUVWToXYZ(float* xyz, const float* uvw) {
  const double u = uvw[0];
  const double v = uvw[1];
  const double w = uvw[2];
  xyz[0] = static_cast<float>(1.5 * u);
  xyz[1] = static_cast<float>(v);
  xyz[2] = static_cast<float>(1.5 * u - 3.0 * v + 2.0 * w);
  return xyz;
}

// The record gets both the UVW values as given and the XYZ derived from them.
void KaSetUVW(VuDerev* color, const float* uvw) {
  float xyz[3];
  KaSetSpace(color, kKaSpaceUVW, uvw, 3 * sizeof(float), KaUVWToXYZ(xyz, uvw));
}

void KaGetUVW(const VuDerev* color, float* uvw) { KaGetTriple(color, kKaSpaceUVW, uvw, KaXYZToUVW); }

}  // extern "C"
