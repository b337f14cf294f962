// CIELUV and its LCh form, relative to the white of the current context.
#include "colorimetry/cie_math.h"
#include "frame/record.h"
#include "tintex/tintex.h"

using namespace cie;

namespace {

// u′ and v′ of the context white, with its denominator X + 15Y + 3Z.
struct WhiteChromaticity {
  double denominator;
  double u;
  double v;
};

WhiteChromaticity OfWhite(const float* white) {
  const double xw = white[0];
  const double yw = white[1];
  const double denominator = xw + 15.0 * yw + 3.0 * white[2];
  return {denominator, 4.0 * xw / denominator, 9.0 * yw / denominator};
}

}  // namespace

extern "C" {

float* KaXYZToLuv(float* luv, const float* xyz) {
  const float* white = KaGetContext()->white;
  const double x = xyz[0];
  const double y = xyz[1];
  const double denominator = x + 15.0 * y + 3.0 * xyz[2];
  const WhiteChromaticity w = OfWhite(white);
  if (w.denominator == 0.0 || denominator == 0.0 || white[1] == 0.0f) {
    luv[0] = luv[1] = luv[2] = 0.0f;
    return luv;
  }
  const double yr = y / white[1];
  const double u = 4.0 * x / denominator;
  const double v = 9.0 * y / denominator;
  // L is rounded to float before it scales u and v.
  const double lightness = static_cast<float>(Lightness(yr, F(yr)));
  luv[0] = static_cast<float>(lightness);
  luv[1] = static_cast<float>(13.0 * lightness * (u - w.u));
  luv[2] = static_cast<float>(13.0 * lightness * (v - w.v));
  return luv;
}

float* KaLuvToXYZ(float* xyz, const float* luv) {
  const float* white = KaGetContext()->white;
  const double lightness = luv[0];
  if (lightness <= 0.0 || white[0] <= 0.0f || white[1] <= 0.0f || white[2] <= 0.0f) {
    xyz[0] = xyz[1] = xyz[2] = 0.0f;
    return xyz;
  }
  const WhiteChromaticity w = OfWhite(white);
  const double y = static_cast<float>(white[1] * FromLightness(lightness).yr);
  const double u = luv[1] / (13.0 * lightness) + w.u;
  const double v = luv[2] / (13.0 * lightness) + w.v;
  const double x = static_cast<float>(9.0 * u * y / (4.0 * v));
  xyz[0] = static_cast<float>(x);
  xyz[1] = static_cast<float>(y);
  xyz[2] = static_cast<float>((4.0 * x - u * (x + 15.0 * y)) / (3.0 * u));
  return xyz;
}

float* KaXYZToLuvLCh(float* lch, const float* xyz) {
  float luv[3];
  ToPolar(lch, KaXYZToLuv(luv, xyz));
  return lch;
}

float* KaLuvLChToXYZ(float* xyz, const float* lch) {
  float luv[3];
  FromPolar(luv, lch);
  return KaLuvToXYZ(xyz, luv);
}

void KaSetLuv(VuDerev* color, const float* luv) {
  float xyz[3];
  KaSetSpace(color, kKaSpaceLuv, luv, 3 * sizeof(float), KaLuvToXYZ(xyz, luv));
}

void KaGetLuv(const VuDerev* color, float* luv) { KaGetTriple(color, kKaSpaceLuv, luv, KaXYZToLuv); }

void KaSetLuvLCh(VuDerev* color, const float* lch) {
  float xyz[3];
  KaSetSpace(color, kKaSpaceLuvLCh, lch, 3 * sizeof(float), KaLuvLChToXYZ(xyz, lch));
}

void KaGetLuvLCh(const VuDerev* color, float* lch) { KaGetTriple(color, kKaSpaceLuvLCh, lch, KaXYZToLuvLCh); }

}  // extern "C"
