// CIELAB and its LCh form, relative to the white of the current context.
#include <cstdint>

#include "colorimetry/cie_math.h"
#include "frame/record.h"
#include "tintex/tintex.h"

using namespace cie;

namespace {

// Two doubles side by side (SSE2 on x86-64): each lane is computed exactly as
// it would be alone, in about half the instructions.
typedef double Pair __attribute__((vector_size(16)));
typedef int64_t Mask __attribute__((vector_size(16)));

}  // namespace

extern "C" {

float* KaXYZToLab(float* lab, const float* xyz) {
  const float* white = KaGetContext()->white;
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
  // Fetched first, so that nothing computed has to be kept across the call.
  const float* white = KaGetContext()->white;
  const Luminance y = FromLightness(lab[0]);
  // fx = fy + a/500 and fz = fy - b/200 side by side.
  const Pair f = Pair{y.fy, y.fy} + Pair{lab[1], -lab[2]} / Pair{500.0, 200.0};
  // The branch is chosen on the linear candidate, not on f itself.
  const Pair t = (f - kOffset) * kInverseSlope;
  const Mask cube = t > kEpsilon;
  const Pair r = (Pair)(((Mask)(f * f * f) & cube) | ((Mask)t & ~cube));
  const Pair xz = Pair{white[0], white[2]} * r;
  xyz[0] = static_cast<float>(xz[0]);
  xyz[1] = static_cast<float>(white[1] * y.yr);
  xyz[2] = static_cast<float>(xz[1]);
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
