/*
 * Checks KaDeltaE, which compares two records using the formula selected by deltaESpace in the
 * context. The fixture builds records from Lab or Luv triples, and Cmc() switches the context to
 * the CMC formula before it compares. Results are held against simple distances, against the CMC
 * formula worked out in the test, and against Little CMS on random pairs. The first argument is
 * the standard, and for CMC swapping the two can change the result.
 */
#include <gtest/gtest.h>
#include <lcms2.h>

#include <cmath>
#include <random>

#include "colorimetry/context_fixture.h"
#include "tintex/tintex.h"

namespace {

class DeltaE : public ContextTest {
 protected:
  VuDerev Lab(float l, float a, float b) {
    VuDerev color;
    KaClear(&color);
    const float lab[3] = {l, a, b};
    KaSetLab(&color, lab);
    return color;
  }
  VuDerev Luv(float l, float u, float v) {
    VuDerev color;
    KaClear(&color);
    const float luv[3] = {l, u, v};
    KaSetLuv(&color, luv);
    return color;
  }
  // Leaves the CMC formula selected, so a test that wants another one afterwards must set
  // deltaESpace again.
  double Cmc(const VuDerev& standard, const VuDerev& sample) {
    KaGetContext()->deltaESpace = kKaDeltaECMC;
    return KaDeltaE(&standard, &sample);
  }
};

TEST_F(DeltaE, EveryFormulaIsZeroForTheSameColour) {
  const VuDerev color = Lab(42, 17, -23);
  for (uint16_t code : {kKaDeltaELab, kKaDeltaELuv, kKaDeltaECMC}) {
    context.deltaESpace = code;
    EXPECT_EQ(KaDeltaE(&color, &color), 0.0) << code;
  }
}

TEST_F(DeltaE, EuclideanDifferences) {
  context.deltaESpace = kKaDeltaELab;
  // The differences 0, 3, 4 give a distance of exactly 5.
  const VuDerev a = Lab(50, 0, 0), b = Lab(50, 3, 4);
  EXPECT_DOUBLE_EQ(KaDeltaE(&a, &b), 5.0);
  EXPECT_DOUBLE_EQ(KaDeltaE(&b, &a), 5.0);

  context.deltaESpace = kKaDeltaELuv;
  const VuDerev u = Luv(60, 10, 20), v = Luv(61, 12, 22);
  // The differences 1, 2, 2 give sqrt(9) = 3.
  EXPECT_NEAR(KaDeltaE(&u, &v), 3.0, 1e-12);

  context.deltaESpace = 8;  // not a formula: taken as ΔE*ab
  EXPECT_DOUBLE_EQ(KaDeltaE(&a, &b), 5.0);
}

TEST_F(DeltaE, CmcWeightsComeFromTheStandard) {
  // Neutral standard: h1 = 0, C1 = 0, so S_H = S_C = 0.638 and only chroma and hue count.
  const VuDerev neutral = Lab(50, 0, 0), tinted = Lab(50, 3, 4);
  EXPECT_NEAR(Cmc(neutral, tinted), 5.0 / 0.638, 1e-9);
  // With the tinted colour as standard C1 is 5, and S_C rises from 0.638 to about 0.937.
  EXPECT_NE(Cmc(neutral, tinted), Cmc(tinted, neutral));

  // S_L: 0.511 below L1 = 16, the formula from 16 on.
  const double below = Cmc(Lab(15.9f, 0, 0), Lab(14.9f, 0, 0));
  EXPECT_NEAR(below, (15.9f - 14.9f) / (2 * 0.511), 1e-6);
  const double sL16 = 0.040975 * 16 / (1 + 0.01765 * 16);
  // The formula gives about 0.51123 at 16, so close to the constant that only the tight tolerance
  // below tells which of the two was used.
  EXPECT_GT(sL16, 0.511);
  EXPECT_NEAR(Cmc(Lab(16, 0, 0), Lab(15, 0, 0)), 1.0 / (2 * sL16), 1e-9);
}

// Hues of exactly 90 and 180 degrees (a or b zero) sit on either side of the
// 164..345 branch of T; the expected values are computed by hand from the formula.
TEST_F(DeltaE, CmcHueBranches) {
  struct Case {
    float a, b;
    double hue;
    bool blueBranch;
  };
  // Each standard has chroma 40 on an axis, so its hue is known without calling atan2.
  const Case cases[] = {{0, 40, 90, false}, {-40, 0, 180, true}, {0, -40, 270, true}, {40, 0, 0, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.hue);
    const VuDerev standard = Lab(50, c.a, c.b);
    const VuDerev sample = Lab(50, c.a + 2, c.b + 1);
    const double c1 = 40.0;
    const double c2 = std::hypot(static_cast<double>(c.a) + 2, static_cast<double>(c.b) + 1);
    const double dC = c1 - c2;
    // The squared hue difference is what remains of da² + db² = 4 + 1 once the chroma part is
    // taken out; L is equal, so no lightness term appears.
    const double dH2 = 4.0 + 1.0 - dC * dC;
    const double sC = 0.0638 * c1 / (1 + 0.0131 * c1) + 0.638;
    const double f = std::sqrt(std::pow(c1, 4.0) / (std::pow(c1, 4.0) + 1900));
    const double radians = 0.017453292519943295;
    const double t = c.blueBranch ? 0.56 + std::fabs(0.2 * std::cos((c.hue + 168) * radians))
                                  : 0.36 + std::fabs(0.4 * std::cos((c.hue + 35) * radians));
    const double sH = sC * (f * t + 1 - f);
    EXPECT_NEAR(Cmc(standard, sample), std::sqrt(dC * dC / (sC * sC) + dH2 / (sH * sH)), 1e-9);
  }
}

// lcms2 takes Lab directly; its first argument is the standard, as ours is.
TEST_F(DeltaE, AgreesWithLittleCms) {
  // A fixed seed keeps the 400 pairs the same on every run with a given library.
  std::mt19937 random(1234);
  std::uniform_real_distribution<float> lightness(1, 100), chroma(-100, 100);
  for (int i = 0; i < 400; ++i) {
    const cmsCIELab p = {lightness(random), chroma(random), chroma(random)};
    const cmsCIELab q = {lightness(random), chroma(random), chroma(random)};
    // The numbers were drawn as float, so narrowing them from lcms2's doubles loses nothing and
    // both sides see the same Lab.
    const VuDerev standard = Lab(static_cast<float>(p.L), static_cast<float>(p.a), static_cast<float>(p.b));
    const VuDerev sample = Lab(static_cast<float>(q.L), static_cast<float>(q.a), static_cast<float>(q.b));
    context.deltaESpace = kKaDeltaELab;
    EXPECT_NEAR(KaDeltaE(&standard, &sample), cmsDeltaE(&p, &q), 1e-4);
    // The 2 and 1 are the lightness and chroma weights; the 2 matches the factor in the S_L checks
    // above.
    EXPECT_NEAR(Cmc(standard, sample), cmsCMCdeltaE(&p, &q, 2.0, 1.0), 1e-4);
  }
}

TEST_F(DeltaE, SelectionIsStoredWhateverTheCode) {
  KaSetDeltaESpace(kKaDeltaELuv);
  EXPECT_EQ(KaGetDeltaESpace(), kKaDeltaELuv);
  // The setter does not check the code: 8 is kept as given, and the fallback to ΔE*ab happens when
  // KaDeltaE runs.
  KaSetDeltaESpace(8);
  EXPECT_EQ(KaGetDeltaESpace(), 8);
}

}  // namespace
