/*
 * Fills, reads and compares colour records. KaSetXYZ and KaSetSpace tag the record, bring XYZ from
 * the context white to kReferenceWhite in d65XYZ and then refresh the device colour; KaGetTriple
 * returns the values kept for the tagged space, or scales d65XYZ back and converts it. Scaling in
 * either direction reads the white of the current context, so one must be set; records of
 * spectrumType 2 and 4 are not scaled.
 */
#include "frame/record.h"

#include <cstring>

#include "colorimetry/colorimetry.h"

namespace {

bool IsUnscaled(const VuDerev* color) { return color->spectrumType == 2 || color->spectrumType == 4; }

bool IsSpectral(const VuDerev* color) {
  return color->colorSpace == kKaSpaceSpectrum || color->colorSpace == kKaSpaceSpectralExternal;
}

// XYZ of the record's spectrum by its spectrumType, relative to the context white.
void IntegrateSpectrum(const VuDerev* color, float* xyz) {
  switch (color->spectrumType) {
    case 2: KaIlluminantSpectrumToXYZ(xyz, color->spectrum); break;
    case 4: KaUnweightedSpectrumToXYZ(xyz, color->spectrum); break;
    default: KaSpectrumToXYZ(xyz, color->spectrum); break;
  }
}

}  // namespace

void KaStoreD65XYZ(VuDerev* color, const float* xyz) {
  if (IsUnscaled(color)) {
    std::memcpy(color->d65XYZ, xyz, sizeof color->d65XYZ);
    return;
  }
  // With a context white X of 47.51207 the factor is 2, so an X of 10 is stored as 20, and
  // KaGetXYZ halves it again. No component of the white may be zero.
  const float* white = KaGetContext()->white;
  color->d65XYZ[0] = static_cast<float>(kReferenceWhite[0] / static_cast<double>(white[0]) * xyz[0]);
  color->d65XYZ[1] = static_cast<float>(kReferenceWhite[1] / static_cast<double>(white[1]) * xyz[1]);
  // The Z factor is rounded to single precision before the product.
  const float zFactor = static_cast<float>(kReferenceWhite[2] / static_cast<double>(white[2]));
  color->d65XYZ[2] = static_cast<float>(static_cast<double>(zFactor) * xyz[2]);
}

void KaSetSpace(VuDerev* color, uint16_t space, const void* values, size_t bytes, const float* xyz) {
  color->colorSpace = space;
  std::memcpy(color->spaceValues, values, bytes);
  KaStoreD65XYZ(color, xyz);
  KaCalculateDeviceRGB(color);
}

void KaSetD65Space(VuDerev* color, uint16_t space, const void* values, size_t bytes, const float* d65Xyz) {
  color->colorSpace = space;
  std::memcpy(color->spaceValues, values, bytes);
  KaSetD65XYZ(color, d65Xyz);
  KaCalculateDeviceRGB(color);
}

// An exact tag match gives back the bytes the setter stored, with no rounding from a trip through
// XYZ; on false, values is untouched.
bool KaGetStored(const VuDerev* color, uint16_t space, void* values, size_t bytes) {
  if (color->colorSpace != space) return false;
  std::memcpy(values, color->spaceValues, bytes);
  return true;
}

void KaGetTriple(const VuDerev* color, uint16_t space, float* result, KaTripleFromXYZ convert) {
  if (KaGetStored(color, space, result, 3 * sizeof(float))) return;
  float xyz[3];
  KaGetXYZ(color, xyz);
  convert(result, xyz);
}

extern "C" {

void KaClear(VuDerev* color) {
  color->colorSpace = kKaSpaceSpectrum;
  std::memset(color->spectrum, 0, sizeof color->spectrum);
  std::memset(color->d65XYZ, 0, sizeof color->d65XYZ);
  color->name[0] = '\0';
  color->spectrumType = 0;
  color->reserved2 = 0;
  color->deviceColor = 0x02000000u;
  color->recordSize = kKaRecordSize;
}

void KaCopy(const VuDerev* source, VuDerev* destination) { std::memmove(destination, source, sizeof(VuDerev)); }

// Floats are compared exactly, and the name and spectrumType do not count. Different spectra can
// share one XYZ, so spectrum records must match sample by sample too.
KaBool KaEqual(const VuDerev* a, const VuDerev* b) {
  if (a->colorSpace != b->colorSpace) return 0;
  if (a->colorSpace != kKaSpaceExternal) {
    for (int i = 0; i < 3; ++i)
      if (a->d65XYZ[i] != b->d65XYZ[i]) return 0;
  }
  if (a->colorSpace != kKaSpaceSpectrum) return 0xFF;
  for (int i = 0; i < kKaSpectrumSamples; ++i)
    if (a->spectrum[i] != b->spectrum[i]) return 0;
  return 0xFF;
}

void KaSetName(VuDerev* color, const char* name) {
  size_t length = 0;
  while (length < kKaNameSize - 1 && name[length] != '\0') ++length;
  std::memcpy(color->name, name, length);
  color->name[length] = '\0';
}

// Copies the whole field, so name must have room for kKaNameSize bytes whatever the length of the
// text.
void KaGetName(const VuDerev* color, char* name) { std::memcpy(name, color->name, kKaNameSize); }

void KaSetSpectrum(VuDerev* color, const float* spectrum) {
  color->colorSpace = kKaSpaceSpectrum;
  std::memmove(color->spectrum, spectrum, sizeof color->spectrum);
  float xyz[3];
  // The spectrumType already in the record picks the integration and the scaling; when it changes
  // later, KaRecalculate brings d65XYZ into line.
  IntegrateSpectrum(color, xyz);
  KaStoreD65XYZ(color, xyz);
  KaCalculateDeviceRGB(color);
}

void KaGetSpectrum(const VuDerev* color, float* spectrum) {
  std::memmove(spectrum, color->spectrum, sizeof color->spectrum);
}

KaBool KaIsSpectrumValid(const VuDerev* color) { return IsSpectral(color) ? 0xFF : 0; }

// Spectral records get d65XYZ anew from their samples, for the current context white; other
// records keep d65XYZ and only the device colour is refreshed.
void KaRecalculate(VuDerev* color) {
  if (IsSpectral(color)) {
    float xyz[3];
    IntegrateSpectrum(color, xyz);
    KaStoreD65XYZ(color, xyz);
  }
  KaCalculateDeviceRGB(color);
}

void KaSetXYZ(VuDerev* color, const float* xyz) {
  color->colorSpace = kKaSpaceXYZ;
  KaStoreD65XYZ(color, xyz);
  KaCalculateDeviceRGB(color);
}

void KaGetXYZ(const VuDerev* color, float* xyz) {
  if (IsUnscaled(color)) {
    std::memcpy(xyz, color->d65XYZ, sizeof color->d65XYZ);
    return;
  }
  const float* white = KaGetContext()->white;
  for (int i = 0; i < 3; ++i)
    xyz[i] = static_cast<float>(static_cast<double>(white[i]) / kReferenceWhite[i] * color->d65XYZ[i]);
}

// Leaves the tag and the device colour as they are; KaSetD65Space sets the one before and
// refreshes the other after.
void KaSetD65XYZ(VuDerev* color, const float* xyz) { std::memmove(color->d65XYZ, xyz, sizeof color->d65XYZ); }

void KaGetD65XYZ(const VuDerev* color, float* xyz) { std::memmove(xyz, color->d65XYZ, sizeof color->d65XYZ); }

}  // extern "C"
