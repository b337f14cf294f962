/*
 * Derives the weighted tables, their sums, the norm factor and the white point from the observer
 * and illuminant tables in the shared context. These results are stale as soon as either input
 * changes, so the setters rebuild them at once. A white near D50 is replaced, together with its
 * weights, by fixed values. KaGivesUsableWhite does the same weighing in local storage, so a pair
 * of tables can be tested without touching the context.
 */
#include <cmath>
#include <cstring>

#include "colorimetry/colorimetry.h"
#include "models/monitor.h"

namespace {

constexpr float kD50White[3] = {96.422f, 100.0f, 82.521f};
// A white this close to D50 in X and Z is taken as exactly D50.
constexpr double kD50Tolerance = 0.2;

// x̄S, ȳS, z̄S of D50 with the 2° observer, scaled so that the sums are the D50 white.
constexpr float kD50Weights[3][kKaSpectrumSamples] = {
    {0.016f, 0.06f,  0.234f, 0.775f, 1.61f,  2.453f, 2.777f, 2.5f,   1.717f, 0.861f, 0.283f,
     0.04f,  0.088f, 0.593f, 1.59f,  2.799f, 4.207f, 5.657f, 7.132f, 8.54f,  9.255f, 9.835f,
     9.469f, 8.009f, 5.926f, 4.171f, 2.609f, 1.541f, 0.855f, 0.434f, 0.194f, 0.191f},
    {0.0f,   0.002f, 0.006f, 0.023f, 0.066f, 0.162f, 0.313f, 0.514f, 0.798f, 1.239f, 1.839f,
     2.948f, 4.632f, 6.587f, 8.308f, 9.197f, 9.65f,  9.471f, 8.902f, 8.112f, 6.829f, 5.838f,
     4.753f, 3.573f, 2.443f, 1.629f, 0.984f, 0.57f,  0.313f, 0.158f, 0.07f,  0.068f},
    {0.076f,  0.285f,  1.113f, 3.723f, 7.862f, 12.309f, 14.647f, 14.346f, 11.299f, 7.309f, 4.128f,
     2.466f,  1.447f,  0.736f, 0.401f, 0.196f, 0.085f,  0.037f,  0.02f,   0.015f,  0.01f,  0.007f,
     0.004f,  0.002f,  0.001f, 0.0f,   0.0f,   0.0f,    0.0f,    0.0f,    0.0f,    0.0f},
};

// Y needs no test because KaRebuildWeights sets it to 100 before asking. A NaN in X or Z fails the
// comparison and so does not count as D50.
bool IsD50Like(const float* white) {
  return std::fabs(static_cast<double>(white[0]) - kD50White[0]) < kD50Tolerance &&
         std::fabs(static_cast<double>(white[2]) - kD50White[2]) < kD50Tolerance;
}

// The weights x̄S, ȳS, z̄S of an illuminant S under the observer tables, and
// their sums.
void Weigh(const float (*observer)[kKaSpectrumSamples], const float* illuminant,
           float (*weighted)[kKaSpectrumSamples], double* sums) {
  for (int c = 0; c < 3; ++c) {
    sums[c] = 0;
    for (int i = 0; i < kKaSpectrumSamples; ++i) {
      const double product = static_cast<double>(observer[c][i]) * illuminant[i];
      weighted[c][i] = static_cast<float>(product);
      sums[c] += product;
    }
  }
}

}  // namespace

// The factor scales the white to Y = 100. Sums of 48.2, 50 and 41.3 give k = 2 and a white of
// 96.4, 100, 82.6, which is within 0.2 of D50 in X and Z, so the fixed values then take over.
void KaRebuildWeights() {
  KaContext* context = KaGetContext();
  double sums[3];
  Weigh(context->xyzCoeffs, context->illuminantCoeffs, context->weightedCoeffs, sums);
  for (int c = 0; c < 3; ++c) context->weightSums[c] = static_cast<float>(sums[c]);
  // A zero Y sum gives factor 0 instead of a division by zero.
  const double k = sums[1] == 0 ? 0.0 : 100.0 / sums[1];
  context->normFactor = static_cast<float>(k);
  context->white[0] = static_cast<float>(k * sums[0]);
  context->white[1] = 100.0f;
  context->white[2] = static_cast<float>(k * sums[2]);

  // All four must change together. The fixed weights already sum to the white, so keeping the old
  // factor would scale them twice.
  if (IsD50Like(context->white)) {
    std::memcpy(context->white, kD50White, sizeof kD50White);
    std::memcpy(context->weightedCoeffs, kD50Weights, sizeof kD50Weights);
    context->normFactor = 1.0f;
    std::memcpy(context->weightSums, kD50White, sizeof kD50White);
  }
}

// Answers whether the tables would give finite weights, a finite norm factor and a positive white.
// The observer is read as three rows of samples, one after the other.
bool KaGivesUsableWhite(const float* observer, const float* illuminant) {
  const auto* tables = reinterpret_cast<const float(*)[kKaSpectrumSamples]>(observer);
  float weighted[3][kKaSpectrumSamples];
  double sums[3];
  Weigh(tables, illuminant, weighted, sums);
  for (const auto& row : weighted) {
    for (float weight : row) {
      // The product is formed in double and may be finite there yet overflow when stored as float.
      if (!std::isfinite(weight)) return false;
    }
  }
  // Written as a negation so that NaN is refused too; it also keeps the division below from
  // meeting zero.
  if (!(std::isfinite(sums[1]) && sums[1] > 0)) return false;
  // The white as stored: single-precision X and Z scaled to Y = 100.
  const double k = 100.0 / sums[1];
  for (double sum : {sums[0], sums[2]}) {
    const float value = static_cast<float>(k * sum);
    if (!(std::isfinite(value) && value > 0)) return false;
  }
  // A tiny Y sum passes the tests above but can push the factor out of float range: 1e-37 gives
  // 1e39.
  return std::isfinite(static_cast<float>(k));
}

// The order matters: the weights need the new illuminant, and the monitor adaptation is updated
// after the white is rebuilt. The tables are already replaced when the result is false.
bool KaSetIlluminantTables(const float* spectrum) {
  std::memmove(KaGetContext()->illuminantCoeffs, spectrum, sizeof KaGetContext()->illuminantCoeffs);
  KaRebuildWeights();
  return KaUpdateMonitorAdaptation();
}
