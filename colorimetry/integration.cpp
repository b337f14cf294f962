/*
 * Sums a spectrum against three coefficient tables of the shared context to get XYZ. The entry
 * points differ in the tables they read, plain or weighted, and in the factor that follows: a
 * constant, the context's norm factor, none, or one taken from the resulting RGB. Nothing here
 * writes to the context, so the tables must be set up before a call.
 */
#include "colorimetry/colorimetry.h"

namespace {

// The three sums of spectrum × table, in extended precision.
void Integrate(const float (*tables)[kKaSpectrumSamples], const float* spectrum, long double* sums) {
  long double x = 0, y = 0, z = 0;
  for (int i = 0; i < kKaSpectrumSamples; ++i) {
    const long double s = spectrum[i];
    x += s * tables[0][i];
    y += s * tables[1][i];
    z += s * tables[2][i];
  }
  sums[0] = x;
  sums[1] = y;
  sums[2] = z;
}

}  // namespace

float* KaUnweightedSpectrumToXYZ(float* xyz, const float* spectrum) {
  long double sums[3];
  Integrate(KaGetContext()->xyzCoeffs, spectrum, sums);
  for (int c = 0; c < 3; ++c) xyz[c] = static_cast<float>(25 * sums[c]);
  return xyz;
}

extern "C" {

// weightedCoeffs and normFactor belong together: KaRebuildWeights writes both, and for a D50-like
// white it puts the scale into the weights and sets the factor to 1.
float* KaSpectrumToXYZ(float* xyz, const float* spectrum) {
  const KaContext* context = KaGetContext();
  long double sums[3];
  Integrate(context->weightedCoeffs, spectrum, sums);
  const long double k = context->normFactor;
  for (int c = 0; c < 3; ++c) xyz[c] = static_cast<float>(k * sums[c]);
  return xyz;
}

float* KaIlluminantSpectrumToXYZNoScale(float* xyz, const float* spectrum) {
  long double sums[3];
  Integrate(KaGetContext()->xyzCoeffs, spectrum, sums);
  for (int c = 0; c < 3; ++c) xyz[c] = static_cast<float>(sums[c]);
  return xyz;
}

float* KaIlluminantSpectrumToXYZ(float* xyz, const float* spectrum) {
  KaIlluminantSpectrumToXYZNoScale(xyz, spectrum);
  float rgb[3];
  KaXYZToRGBDouble(xyz, &rgb[0], &rgb[1], &rgb[2]);
  float m = rgb[0];
  if (rgb[1] > m) m = rgb[1];
  if (rgb[2] > m) m = rgb[2];
  // With no positive channel XYZ stays unscaled, which also avoids a division by zero. A strongest
  // channel of 51 gives scale 5; X, Y and Z share it, so their ratios hold.
  if (m > 0) {
    // The strongest monitor channel is brought to 255.
    const double scale = 255.0 / m;
    for (int c = 0; c < 3; ++c) xyz[c] = static_cast<float>(scale * xyz[c]);
  }
  return xyz;
}

}  // extern "C"
