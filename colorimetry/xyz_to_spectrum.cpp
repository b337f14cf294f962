/*
 * Finds a spectrum whose XYZ comes near a wanted one. An estimate is built from the observer
 * tables, measured with KaSpectrumToXYZ, and, if it is off, made once more from a corrected
 * target.
 */
#include <cmath>
#include <cstring>

#include "colorimetry/colorimetry.h"

namespace {

constexpr float kTolerance = 0.5f;
constexpr int kEstimates = 2;

bool CloseEnough(const float* target, const float* reached) {
  for (int c = 0; c < 3; ++c)
    if (!(std::fabs(target[c] - reached[c]) < kTolerance)) return false;
  return true;
}

}  // namespace

// Each sample is the largest of the three scaled observer curves, clipped to 0..1. With factor 1
// and a Y sum of 100, Y = 50 gives a flat value of 0.5.
void KaEstimateSpectrum(const float* xyz, float* spectrum) {
  const KaContext* context = KaGetContext();
  const double k = context->normFactor;
  // The flat reflectance that alone would give each component.
  double flat[3];
  for (int c = 0; c < 3; ++c) flat[c] = xyz[c] / k / context->weightSums[c];
  for (int i = 0; i < kKaSpectrumSamples; ++i) {
    double s = context->xyzCoeffs[0][i] * flat[0];
    for (int c = 1; c < 3; ++c) {
      const double candidate = context->xyzCoeffs[c][i] * flat[c];
      if (candidate > s) s = candidate;
    }
    if (s > 1.0) s = 1.0;
    if (s < 0.0) s = 0.0;
    spectrum[i] = static_cast<float>(s);
  }
}

extern "C" void KaXYZToSpectrum(const float* xyz, float* spectrum) {
  float target[3];
  std::memcpy(target, xyz, sizeof target);
  for (int pass = 1;; ++pass) {
    KaEstimateSpectrum(target, spectrum);
    float reached[3];
    KaSpectrumToXYZ(reached, spectrum);
    // The last estimate is returned however close it is. Otherwise the target moves by the ratio
    // of wanted to reached: wanted 40 and reached 50 turn a target of 40 into 32.
    if (pass == kEstimates || CloseEnough(xyz, reached)) return;
    for (int c = 0; c < 3; ++c)
      target[c] = static_cast<float>(static_cast<double>(xyz[c]) * target[c] / reached[c]);
  }
}
