// Hunter Lab (1948) with the constants of illuminant C, directly on XYZ; the
// context white plays no part.
#include <cmath>

#include "frame/record.h"
#include "tintex/tintex.h"

extern "C" {

float* KaXYZToHunterLab(float* lab, const float* xyz) {
  const double y = xyz[1];
  if (!(y > 0.0)) {
    lab[0] = lab[1] = lab[2] = 0.0f;
    return lab;
  }
  // Read before writing: the result may be the input array.
  const double x = xyz[0], z = xyz[2];
  const double root = std::sqrt(y);
  lab[0] = static_cast<float>(10.0 * root);
  lab[1] = static_cast<float>(17.5 * (1.02 * x - y) / root);
  lab[2] = static_cast<float>(7.0 * (y - 0.847 * z) / root);
  return lab;
}

float* KaHunterLabToXYZ(float* xyz, const float* lab) {
  if (lab[0] == 0.0f) {
    xyz[0] = xyz[1] = xyz[2] = 0.0f;
    return xyz;
  }
  const double q = 0.1 * lab[0];
  const double y = q * q;
  xyz[0] = static_cast<float>((y + lab[1] * q * 0.05714285714285714) * 0.9803921568627451);
  xyz[1] = static_cast<float>(y);
  xyz[2] = static_cast<float>((y - lab[2] * q * 0.14285714285714285) * 1.1806375442739079);
  return xyz;
}

void KaSetHunterLab(VuDerev* color, const float* lab) {
  float xyz[3];
  KaSetSpace(color, kKaSpaceHunterLab, lab, 3 * sizeof(float), KaHunterLabToXYZ(xyz, lab));
}

void KaGetHunterLab(const VuDerev* color, float* lab) { KaGetTriple(color, kKaSpaceHunterLab, lab, KaXYZToHunterLab); }

}  // extern "C"
