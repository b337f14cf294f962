/*
 * Measures how far apart two colours are, as a straight distance in Luv or Lab or as the weighted
 * CMC difference. The code held in the context picks the formula, and both colours are read in the
 * matching space before they are compared. Changing the code affects later calls to KaDeltaE.
 * Argument order matters for CMC, whose weights depend on the first colour alone.
 */
#include <cmath>

#include "frame/preferences.h"
#include "tintex/tintex.h"

namespace {

constexpr double kDegrees = 57.29577951308232;
constexpr double kRadians = 0.017453292519943295;

double Euclidean(const float* p, const float* q) {
  const double d0 = static_cast<double>(p[0]) - q[0];
  const double d1 = static_cast<double>(p[1]) - q[1];
  const double d2 = static_cast<double>(p[2]) - q[2];
  return std::sqrt(d0 * d0 + d1 * d1 + d2 * d2);
}

// CMC l:c with l = 2, c = 1; the weights come from the standard.
double Cmc(const float* standard, const float* sample) {
  const double l1 = standard[0], a1 = standard[1], b1 = standard[2];
  const double l2 = sample[0], a2 = sample[1], b2 = sample[2];
  const double c1 = std::sqrt(a1 * a1 + b1 * b1);
  const double c2 = std::sqrt(a2 * a2 + b2 * b2);
  double h1 = 0.0;
  if (a1 != 0.0 || b1 != 0.0) {
    h1 = std::atan2(b1, a1) * kDegrees;
    // The hue must lie in 0..360 for the range test below: -90 becomes 270. A neutral standard
    // keeps hue 0.
    if (h1 < 0.0) h1 += 360.0;
  }
  const double dL = l1 - l2;
  const double dC = c1 - c2;
  // Squared hue difference is what remains of the a, b distance once chroma is removed. For (3, 4)
  // against (4, 3) both chromas are 5, so the whole 2 is hue.
  const double dH2 = (a1 - a2) * (a1 - a2) + (b1 - b2) * (b1 - b2) - dC * dC;
  // The branches nearly meet: at L = 16 the formula gives about 0.511.
  const double sL = l1 < 16.0 ? 0.511 : 0.040975 * l1 / (1.0 + 0.01765 * l1);
  const double sC = 0.0638 * c1 / (1.0 + 0.0131 * c1) + 0.638;
  const double c1Fourth = std::pow(c1, 4.0);
  // Rises from 0 for a neutral standard, where sH equals sC, towards 1 at high chroma; chroma 10
  // gives about 0.917.
  const double f = std::sqrt(c1Fourth / (c1Fourth + 1900.0));
  const double t = (h1 >= 164.0 && h1 <= 345.0) ? 0.56 + std::fabs(0.2 * std::cos((h1 + 168.0) * kRadians))
                                                : 0.36 + std::fabs(0.4 * std::cos((h1 + 35.0) * kRadians));
  const double sH = sC * (f * t + 1.0 - f);
  const double lightness = dL / (2.0 * sL);
  const double chroma = dC / sC;
  return std::sqrt(lightness * lightness + chroma * chroma + dH2 / (sH * sH));
}

}  // namespace

extern "C" {

double KaDeltaE(const VuDerev* standard, const VuDerev* sample) {
  float p[3], q[3];
  switch (KaGetContext()->deltaESpace) {
    case kKaDeltaELuv:
      KaGetLuv(standard, p);
      KaGetLuv(sample, q);
      return Euclidean(p, q);
    case kKaDeltaECMC:
      KaGetLab(standard, p);
      KaGetLab(sample, q);
      return Cmc(p, q);
    default:  // any other code is taken as ΔE*ab, as the preferences do
      KaGetLab(standard, p);
      KaGetLab(sample, q);
      return Euclidean(p, q);
  }
}

uint16_t KaGetDeltaESpace(void) { return KaGetContext()->deltaESpace; }

void KaSetDeltaESpace(uint16_t code) {
  KaContext* context = KaGetContext();
  // A failed write is the caller's of the preference alone; the context still changes.
  if (code != context->deltaESpace) KaWriteDeltaESpacePref(code);
  context->deltaESpace = code;
}

}  // extern "C"
