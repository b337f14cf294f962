// HSL and HSV: cylindrical forms of the monitor RGB. HSL works in degrees and
// fractions, HSV on the byte scale with a hue circle of 256 units.
#include <algorithm>
#include <cmath>

#include "frame/record.h"
#include "models/models.h"
#include "tintex/tintex.h"

namespace {

constexpr float kByteToUnit = 1.0f / 255.0f;  // 0.003921568859368563
constexpr double kInverse255 = 0.00392156862745098;
constexpr double kHsvSextant = 42.666666666666664;  // 256 / 6
constexpr double kHsvToSextant = 0.0234375;         // 6 / 256

// A hue outside the 256-unit circle is wrapped onto it; NaN and infinities become 0.
double WrapHsvHue(double hue) {
  if (hue >= 0.0 && hue < 256.0) return hue;
  // fmod keeps the sign of the hue, hence the addition below: -10 becomes 246.
  hue = std::fmod(hue, 256.0);
  if (hue < 0.0) hue += 256.0;
  // A tiny negative hue plus 256 can round to exactly 256, which this turns into 0. NaN, also the
  // result of fmod on an infinity, fails the test and gives 0 too.
  return hue < 256.0 ? hue : 0.0;
}

bool StoredRGB(const VuDerev* color, KaRGBColor* rgb) { return KaGetStored(color, kKaSpaceRGB, rgb, sizeof *rgb); }

}  // namespace

double KaHSLChannel(double m1, double m2, double hue) {
  // As repeated subtraction of 360 would (360 stays 360, 720 becomes 360), but
  // without looping on huge or infinite hues.
  if (hue > 360.0) {
    hue = std::fmod(hue, 360.0);
    if (hue == 0.0) hue = 360.0;
  }
  if (hue < 0.0) {
    hue = std::fmod(hue, 360.0);
    if (hue < 0.0) hue += 360.0;
  }
  // The channel climbs from m1 to m2 over 0..60, stays there to 180, falls back by 240 and rests
  // at m1. With m1 = 0 and m2 = 1, hue 30 gives 0.5. A NaN hue fails every test and gives m1.
  if (hue < 60.0) return m1 + (m2 - m1) * hue / 60.0;
  if (hue < 180.0) return m2;
  if (hue < 240.0) return m1 + (m2 - m1) * (240.0 - hue) / 60.0;
  return m1;
}

extern "C" {

float* KaRGBToHSL(float* hsl, const KaRGBColor* rgb) {
  const float r = rgb->r * kByteToUnit;
  const float g = rgb->g * kByteToUnit;
  const float b = rgb->b * kByteToUnit;
  const double max = std::max({r, g, b});
  const double min = std::min({r, g, b});
  const double lightness = (max + min) / 2.0;
  double hue = 0.0;
  double saturation = 0.0;
  // Greys keep hue and saturation 0; the divisions below would otherwise be by zero.
  if (max != min) {
    const double d = max - min;
    // The divisor is the widest spread possible at this lightness, so a light tint can still be
    // fully saturated: (255, 128, 128) gives S = 1.
    saturation = lightness <= 0.5 ? d / (max + min) : d / (2.0 - max - min);
    double h;
    // The largest channel sets the base hue of 0, 120 or 240 degrees. Comparing for equality is
    // exact because max is a widened copy of one of the floats.
    if (r == max)
      h = (g - b) / d;
    else if (g == max)
      h = 2.0 + (b - r) / d;
    else
      h = 4.0 + (r - g) / d;
    hue = 60.0 * h;
    // Reds leaning to blue come out negative: (255, 0, 128) gives about -30, stored as 330.
    if (hue < 0.0) hue += 360.0;
  }
  hsl[0] = static_cast<float>(hue);
  hsl[1] = static_cast<float>(saturation);
  hsl[2] = static_cast<float>(lightness);
  return hsl;
}

// Channels are clamped to 0..255: S above 1 or L outside 0..1 saturate.
KaRGBColor* KaHSLToRGB(KaRGBColor* rgb, const float* hsl) {
  const double h = hsl[0];
  const double s = hsl[1];
  const double l = hsl[2];
  // m2 and m1 are the highest and lowest channel levels, with L midway. For H = 0, S = 1, L = 0.5
  // they are 1 and 0, and the shifted hues 120, 0 and -120 give (255, 0, 0).
  const double m2 = l <= 0.5 ? l * (1.0 + s) : l + s - l * s;
  const double m1 = 2.0 * l - m2;
  double channel[3] = {l, l, l};
  if (s != 0.0) {
    channel[0] = KaHSLChannel(m1, m2, h + 120.0);
    channel[1] = KaHSLChannel(m1, m2, h);
    channel[2] = KaHSLChannel(m1, m2, h - 120.0);
  }
  rgb->r = KaTruncateToByte(255.0 * channel[0] + 0.5);
  rgb->g = KaTruncateToByte(255.0 * channel[1] + 0.5);
  rgb->b = KaTruncateToByte(255.0 * channel[2] + 0.5);
  return rgb;
}

float* KaHSLToXYZ(float* xyz, const float* hsl) {
  KaRGBColor rgb;
  return KaRGBToXYZ(xyz, KaHSLToRGB(&rgb, hsl));
}

float* KaXYZToHSL(float* hsl, const float* xyz) {
  KaRGBColor rgb;
  return KaRGBToHSL(hsl, KaXYZToRGB(&rgb, xyz));
}

void KaSetHSL(VuDerev* color, const float* hsl) {
  float xyz[3];
  // The XYZ passes through whole RGB channels and so belongs to the nearest device colour, while
  // the HSL triple is handed over unrounded.
  KaSetSpace(color, kKaSpaceHSL, hsl, 3 * sizeof(float), KaHSLToXYZ(xyz, hsl));
}

void KaGetHSL(const VuDerev* color, float* hsl) {
  KaRGBColor rgb;
  // A record holding RGB is converted directly, without the losses of going through XYZ.
  if (StoredRGB(color, &rgb))
    KaRGBToHSL(hsl, &rgb);
  else
    KaGetTriple(color, kKaSpaceHSL, hsl, KaXYZToHSL);
}

float* KaRGBToHSV(float* hsv, const KaRGBColor* rgb) {
  const unsigned r = rgb->r;
  const unsigned g = rgb->g;
  const unsigned b = rgb->b;
  const unsigned max = std::max({r, g, b});
  const unsigned min = std::min({r, g, b});
  hsv[0] = hsv[1] = 0.0f;
  hsv[2] = static_cast<float>(max);
  // Black and greys leave here with hue and saturation 0, before max or the range is used as a
  // divisor.
  if (max == 0 || min == max) return hsv;
  const double range = max - min;
  const double rc = (max - r) / range;
  const double gc = (max - g) / range;
  const double bc = (max - b) / range;
  double h;
  // The largest and smallest channels together select the sextant, and the middle one sets the
  // place within it. Pure red has g as minimum and bc = 1, so h is 6 and the hue 256, which the
  // wrap below brings to 0.
  if (r == max)
    h = g == min ? 5.0 + bc : 1.0 - gc;
  else if (g == max)
    h = b == min ? 1.0 + rc : 3.0 - bc;
  else
    h = r == min ? 3.0 + gc : 5.0 - rc;
  double hue = h * kHsvSextant;
  if (hue >= 256.0) hue -= 256.0;
  hsv[0] = static_cast<float>(hue);
  hsv[1] = static_cast<float>(255.0 - 255.0 * min / max);
  return hsv;
}

// A hue outside 0 <= H < 256 is wrapped onto the circle; S and V outside
// 0..255 saturate the channels at 0 or 255.
KaRGBColor* KaHSVToRGB(KaRGBColor* rgb, const float* hsv) {
  // V is cut to a whole number first, so all four levels below derive from the same value.
  const double v = std::trunc(static_cast<double>(hsv[2]));
  const double s = hsv[1] * kInverse255;
  const double h6 = WrapHsvHue(hsv[0]) * kHsvToSextant;
  // The wrapped hue keeps h6 in 0 up to but not including 6, so the default case below is sextant
  // 5.
  const int sextant = static_cast<int16_t>(h6);
  const double f = h6 - sextant;
  const uint16_t vw = KaTruncateToByte(v);
  // p is the lowest level, q falls and t rises across the sextant. HSV (64, 255, 200) gives
  // sextant 1 with f = 0.5, hence q = 100, p = 0 and the colour (100, 200, 0).
  const uint16_t p = KaTruncateToByte((1.0 - s) * v + 0.5);
  const uint16_t q = KaTruncateToByte((1.0 - f * s) * v + 0.5);
  const uint16_t t = KaTruncateToByte((1.0 - (1.0 - f) * s) * v + 0.5);
  switch (sextant) {
    case 0: *rgb = {vw, t, p}; break;
    case 1: *rgb = {q, vw, p}; break;
    case 2: *rgb = {p, vw, t}; break;
    case 3: *rgb = {p, q, vw}; break;
    case 4: *rgb = {t, p, vw}; break;
    default: *rgb = {vw, p, q}; break;
  }
  return rgb;
}

float* KaHSVToXYZ(float* xyz, const float* hsv) {
  KaRGBColor rgb;
  return KaRGBToXYZ(xyz, KaHSVToRGB(&rgb, hsv));
}

float* KaXYZToHSV(float* hsv, const float* xyz) {
  KaRGBColor rgb;
  return KaRGBToHSV(hsv, KaXYZToRGB(&rgb, xyz));
}

void KaSetHSV(VuDerev* color, const float* hsv) {
  float xyz[3];
  // The HSV goes in as given, without wrapping or clamping; only the XYZ reflects the limits of
  // KaHSVToRGB.
  KaSetSpace(color, kKaSpaceHSV, hsv, 3 * sizeof(float), KaHSVToXYZ(xyz, hsv));
}

void KaGetHSV(const VuDerev* color, float* hsv) {
  KaRGBColor rgb;
  if (StoredRGB(color, &rgb))
    KaRGBToHSV(hsv, &rgb);
  else
    KaGetTriple(color, kKaSpaceHSV, hsv, KaXYZToHSV);
}

}  // extern "C"
