// CIELAB and its LCh form, relative to the white of the current context.
#include <cstdint>

#include "colorimetry/cie_math.h"
#include "frame/record.h"
#include "tintex/tintex.h"

using namespace cie;

extern "C" {

float* KaXYZToLab(float* lab, const float* xyz) {
  const float* white = KaContextWhite();
  const double xw = white[0];
  const double yw = white[1];
  const double zw = white[2];
  if (xw <= 0.0 || yw <= 0.0 || zw <= 0.0) {
    lab[0] = lab[1] = lab[2] = 0.0f;
    return lab;
  }
  const double yr = xyz[1] / yw;
  const double fx = F(xyz[0] / xw);
  const double fy = F(yr);
  const double fz = F(xyz[2] / zw);
  lab[0] = static_cast<float>(Lightness(yr, fy));
  lab[1] = static_cast<float>(500.0 * (fx - fy));
  lab[2] = static_cast<float>(200.0 * (fy - fz));
  return lab;
}

float* KaLabToXYZ(float* xyz, const float* lab) {
  const float* white = KaContextWhite();
  const Luminance y = FromLightness(lab[0]);
  xyz[0] = static_cast<float>(white[0] * FromF(y.fy + Over500(lab[1])));
  xyz[1] = static_cast<float>(white[1] * y.yr);
  xyz[2] = static_cast<float>(white[2] * FromF(y.fy - Over200(lab[2])));
  return xyz;
}

float* KaXYZToLabLCh(float* lch, const float* xyz) {
  float lab[3];
  ToPolar(lch, KaXYZToLab(lab, xyz));
  return lch;
}

float* KaLabLChToXYZ(float* xyz, const float* lch) {
  float lab[3];
  FromPolar(lab, lch);
  return KaLabToXYZ(xyz, lab);
}

void KaSetLab(VuDerev* color, const float* lab) {
  float xyz[3];
  KaSetSpace(color, kKaSpaceLab, lab, 3 * sizeof(float), KaLabToXYZ(xyz, lab));
}

void KaGetLab(const VuDerev* color, float* lab) { KaGetTriple(color, kKaSpaceLab, lab, KaXYZToLab); }

void KaSetLabLCh(VuDerev* color, const float* lch) {
  float xyz[3];
  KaSetSpace(color, kKaSpaceLabLCh, lch, 3 * sizeof(float), KaLabLChToXYZ(xyz, lch));
}

void KaGetLabLCh(const VuDerev* color, float* lch) { KaGetTriple(color, kKaSpaceLabLCh, lch, KaXYZToLabLCh); }

}  // extern "C"
