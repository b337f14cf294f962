/*
 * Wraps the library's conversions in calls that take plain arrays and answer 0. Those with an
 * illuminant code go through PwSelectIlluminant first, so that the illuminant is in place before
 * the conversion; the last code and the last loaded spectrum stay in statics between calls.
 */
#include <cstring>

#include "tintex/tintex.h"

namespace {

constexpr const char* kIlluminantTags[] = {"A", "C", "D50", "D55", "D65", "D75", "E", "F2", "F7", "F11", "XenonArc"};

uint16_t lastIlluminant = 0xFFFF;
VuDerev illuminant;  // the spectrum last loaded for these entry points; all zero until then

bool Loaded() {
  for (float sample : illuminant.spectrum)
    if (sample != 0.0f) return true;
  return false;
}

void PwSelectIlluminant(int32_t code) {
  const uint16_t wanted = static_cast<uint16_t>(code);
  // The spectrum is loaded only when the code changes. A code outside 1 to 11 is remembered but
  // loads nothing: 12 after 5 (D65) keeps the D65 spectrum.
  if (wanted != lastIlluminant) {
    if (wanted >= 1 && wanted <= 11) KaLoadNamedIlluminantIntoColor(kIlluminantTags[wanted - 1], &illuminant);
    lastIlluminant = wanted;
  }
  // Set on every call, even for an unchanged code, since other calls may have selected another
  // illuminant meanwhile; before the first load the all-zero spectrum is skipped.
  if (Loaded()) KaSetIlluminantCoeffs(&illuminant);
}

uint32_t StatusTag(int32_t status) {
  switch (status) {
    case 1: return 0x4446534D;  // DFSM
    case 2: return 0x44465345;  // DFSE
    case 3: return 0x44465341;  // DFSA
    default: return 0x44465354;  // DFST
  }
}

}  // namespace

extern "C" {

int32_t PwSpectrumToXYZ(const float* spectrum, float* xyz, int32_t code) {
  PwSelectIlluminant(code);
  KaSpectrumToXYZ(xyz, spectrum);
  return 0;
}

int32_t PwXYZToxyY(const float* xyz, float* xyy) {
  KaXYZToxyY(xyy, xyz);
  return 0;
}

int32_t PwXYZToLab(const float* xyz, float* lab, int32_t code) {
  PwSelectIlluminant(code);
  KaXYZToLab(lab, xyz);
  return 0;
}

int32_t PwXYZToLuv(const float* xyz, float* luv, int32_t code) {
  PwSelectIlluminant(code);
  KaXYZToLuv(luv, xyz);
  return 0;
}

int32_t PwXYZToRGB(const float* xyz, uint16_t* rgb, int32_t code) {
  PwSelectIlluminant(code);
  KaRGBColor color;
  KaXYZToRGB(&color, xyz);
  rgb[0] = color.r;
  rgb[1] = color.g;
  rgb[2] = color.b;
  return 0;
}

int32_t PwSpectrumToDensity(const float* spectrum, float* densities, int32_t status) {
  const KaDensityFilter* filter = KaDensityFindFilterByTag(StatusTag(status));
  for (uint16_t channel = 0; channel < 4; ++channel)
    densities[channel] = KaDensityReflectanceToDensity(KaDensityGetReflectance(filter, spectrum, channel));
  return 0;
}

}  // extern "C"
