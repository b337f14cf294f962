/*
 * Checks how spectra become XYZ and how XYZ becomes a spectrum again, with all settings held in
 * one installed KaContext. Observer tables and an illuminant are combined into weights, a white
 * and a scale factor in that context, and the later conversion calls read them from there. Fixture
 * tests start from a ready context and alter it. Tests that build their own context must install
 * it with KaSetContext before the first library call and detach it before it leaves scope. The
 * arithmetic tests at the end work sample by sample, and the record versions also derive XYZ from
 * the result.
 */
#include <cmath>
#include <cstring>

#include <gtest/gtest.h>

#include "colorimetry/colorimetry.h"
#include "colorimetry/context_fixture.h"

namespace {

constexpr int kN = kKaSpectrumSamples;

void Fill(float* spectrum, float value) {
  for (int i = 0; i < kN; ++i) spectrum[i] = value;
}

using IntegrationTest = ContextTest;

// A spectrum of ones reflects the illuminant unchanged, so integrating it has to give back the
// stored white. The Y of the white is compared exactly because it is the scale's fixed point,
// while the factor times the Y sum is a float product and gets a small margin.
TEST_F(IntegrationTest, D65WhiteOfTheCie1931Observer) {
  EXPECT_FLOAT_EQ(context.white[0], 95.02414f);
  EXPECT_EQ(context.white[1], 100.0f);
  EXPECT_FLOAT_EQ(context.white[2], 108.73967f);
  float ones[kN];
  Fill(ones, 1.0f);
  float xyz[3];
  EXPECT_EQ(KaSpectrumToXYZ(xyz, ones), xyz);
  EXPECT_FLOAT_EQ(xyz[0], 95.02414f);
  EXPECT_FLOAT_EQ(xyz[1], 100.0f);
  EXPECT_FLOAT_EQ(xyz[2], 108.73967f);
  EXPECT_NEAR(context.normFactor * context.weightSums[1], 100.0, 1e-4);
}

// Exact comparisons are deliberate here: white, sums and weights must be the tabulated constants
// and not nearly equal computed values. The weights are already on the 0..100 scale, which is why
// the factor is 1.
TEST_F(IntegrationTest, D50IsTakenAsExactlyD50) {
  ASSERT_TRUE(KaSelectIlluminant("D50"));
  EXPECT_EQ(context.white[0], 96.422f);
  EXPECT_EQ(context.white[1], 100.0f);
  EXPECT_EQ(context.white[2], 82.521f);
  EXPECT_EQ(context.normFactor, 1.0f);
  EXPECT_EQ(context.weightSums[0], 96.422f);
  EXPECT_EQ(context.weightSums[2], 82.521f);
  EXPECT_EQ(context.weightedCoeffs[0][20], 9.255f);
  EXPECT_EQ(context.weightedCoeffs[2][6], 14.647f);
  EXPECT_EQ(context.weightedCoeffs[2][31], 0.0f);
  // The stored table integrates to within a hundredth of the D50 white.
  float ones[kN];
  Fill(ones, 1.0f);
  float xyz[3];
  KaSpectrumToXYZ(xyz, ones);
  EXPECT_NEAR(xyz[0], 96.422, 0.01);
  EXPECT_NEAR(xyz[1], 100.0, 0.01);
  EXPECT_NEAR(xyz[2], 82.521, 0.01);
}

// With this observer the X of the white lies 0.2 to 0.5 above 96.422 and Z more than 0.5 below
// 82.521, so the stored D50 table does not apply even though the illuminant is named D50.
TEST_F(IntegrationTest, D50WithTheTenDegreeObserverIsComputed) {
  ASSERT_TRUE(KaLoadObserver("CIE1964"));
  ASSERT_TRUE(KaSelectIlluminant("D50"));
  EXPECT_GT(context.white[0] - 96.422f, 0.2f);
  EXPECT_LT(context.white[0] - 96.422f, 0.5f);
  EXPECT_GT(82.521f - context.white[2], 0.5f);
  EXPECT_NE(context.normFactor, 1.0f);
  // Computed weights are the bare product of observer and illuminant. The scale factor is kept
  // apart from them, unlike the stored D50 weights.
  EXPECT_FLOAT_EQ(context.weightedCoeffs[1][15], context.xyzCoeffs[1][15] * context.illuminantCoeffs[15]);
}

// The D50 rule looks at the white alone, strictly within 0.2 in X and in Z, for any tables.
TEST(D50Rule, StrictTolerance) {
  // The cases sit 0.01 to either side of the limit, so float rounding cannot flip them: 96.612 is
  // off by 0.19 and counts as D50, 96.632 is off by 0.21 and does not.
  const struct {
    float x, z;  // white X and Z of the tables
    bool d50;
  } cases[] = {
      {96.422f, 82.521f, true},  {96.612f, 82.521f, true},  {96.232f, 82.521f, true},
      {96.422f, 82.711f, true},  {96.422f, 82.331f, true},  {96.632f, 82.521f, false},
      {96.212f, 82.521f, false}, {96.422f, 82.731f, false}, {96.422f, 82.311f, false},
      {96.612f, 82.711f, true},  {95.0f, 108.7f, false},
  };
  for (const auto& c : cases) {
    KaContext context{};
    KaSetContext(&context);
    // X, Y and Z each take 32 entries in a row. With one non-zero entry apiece and a flat
    // illuminant of 1, the sums are x/100, 1 and z/100; scaling Y to 100 then yields the white x,
    // 100, z.
    float tables[96] = {};
    tables[0] = c.x / 100;
    tables[32] = 1.0f;
    tables[64] = c.z / 100;
    KaSetObserverTables(tables);
    float flat[kN];
    Fill(flat, 1.0f);
    KaSetIlluminantTables(flat);
    EXPECT_EQ(context.normFactor == 1.0f, c.d50) << c.x << ", " << c.z;
    EXPECT_EQ(context.white[0] == 96.422f && context.white[2] == 82.521f, c.d50) << c.x << ", " << c.z;
    // Entry 4 of the X table is zero here, so a computed weight would be 0; the value 1.61 can
    // only come from the stored D50 table.
    EXPECT_EQ(context.weightedCoeffs[0][4] == 1.61f, c.d50);
    KaSetContext(nullptr);
  }
}

// The factor is 100 divided by the Y sum, so a sum of zero needs its own branch. It yields 0
// instead of infinity, and the Y of the white still reads 100.
TEST(Weights, NoLuminanceGivesAZeroFactor) {
  KaContext context{};
  KaSetContext(&context);
  float tables[96] = {};
  tables[5] = 1.0f;
  KaSetObserverTables(tables);  // the illuminant is still all zero
  EXPECT_EQ(context.normFactor, 0.0f);
  EXPECT_EQ(context.white[0], 0.0f);
  EXPECT_EQ(context.white[1], 100.0f);
  KaSetContext(nullptr);
}

// The return value tells whether the call changed adaptToMonitorWhite, not whether it succeeded. A
// flat illuminant has a white near 100, 100, 100, well away from the monitor white set here, so
// the first call turns the switch on and an identical second call reports nothing.
TEST(Weights, IlluminantTablesReportTheAdaptationSwitch) {
  KaContext context{};
  KaSetContext(&context);
  ASSERT_TRUE(KaLoadObserver("CIE1931"));
  context.monitorManaged = 1;
  context.monitorReady = 1;
  context.monitorWhite[0] = 96.422f;
  context.monitorWhite[1] = 100.0f;
  context.monitorWhite[2] = 82.521f;
  float flat[kN];
  Fill(flat, 1.0f);
  EXPECT_TRUE(KaSetIlluminantTables(flat));   // white E is far from the monitor's
  EXPECT_EQ(context.adaptToMonitorWhite, 1);
  EXPECT_FALSE(KaSetIlluminantTables(flat));  // no change the second time
  KaSetContext(nullptr);
}

TEST_F(IntegrationTest, ZeroSpectrum) {
  float zero[kN] = {};
  // Starting from ones shows that the zeros are really written and not left over.
  float xyz[3] = {1, 1, 1};
  KaSpectrumToXYZ(xyz, zero);
  EXPECT_EQ(xyz[0], 0.0f);
  EXPECT_EQ(xyz[1], 0.0f);
  EXPECT_EQ(xyz[2], 0.0f);
  // Zero sums give no positive monitor channel whatever the matrix holds, so the scaling to 255
  // must be skipped; dividing by the brightest channel would produce NaN.
  context.xyzToRgbMatrix[0] = 1.0f;
  xyz[0] = xyz[1] = xyz[2] = 1.0f;
  EXPECT_EQ(KaIlluminantSpectrumToXYZ(xyz, zero), xyz);
  EXPECT_EQ(xyz[0], 0.0f);
  EXPECT_EQ(xyz[1], 0.0f);
  EXPECT_EQ(xyz[2], 0.0f);
}

TEST_F(IntegrationTest, PlainObserverSums) {
  float spectrum[kN];
  for (int i = 0; i < kN; ++i) spectrum[i] = (i % 7) / 6.0f;
  float plain[3];
  EXPECT_EQ(KaIlluminantSpectrumToXYZNoScale(plain, spectrum), plain);
  for (int c = 0; c < 3; ++c) {
    double sum = 0;
    // The reference sum runs in double, so the float comparison measures the library's rounding
    // and not the test's own.
    for (int i = 0; i < kN; ++i) sum += static_cast<double>(spectrum[i]) * context.xyzCoeffs[c][i];
    EXPECT_FLOAT_EQ(plain[c], static_cast<float>(sum));
  }
  float unweighted[3];
  EXPECT_EQ(KaUnweightedSpectrumToXYZ(unweighted, spectrum), unweighted);
  for (int c = 0; c < 3; ++c) EXPECT_FLOAT_EQ(unweighted[c], 25 * plain[c]);
}

// The brightest monitor channel of an illuminant is brought to 255; without a
// positive channel the sums stay as they are.
TEST_F(IntegrationTest, IlluminantScaledToTheMonitor) {
  const struct {
    float matrix[9];
    bool scaled;
  } cases[] = {
      {{1, 0, 0, 0, 1, 0, 0, 0, 1}, true},
      {{2, 0, 0, 0, 0.5f, 0, 0, 0, 0.25f}, true},
      {{3.2406f, -1.5372f, -0.4986f, -0.9689f, 1.8758f, 0.0415f, 0.0557f, -0.2040f, 1.0570f}, true},
      {{-1, 0, 0, 0, -1, 0, 0, 0, -1}, false},
  };
  float spectrum[kN];
  for (int i = 0; i < kN; ++i) spectrum[i] = 0.5f + i / 62.0f;
  float plain[3];
  KaIlluminantSpectrumToXYZNoScale(plain, spectrum);
  for (const auto& c : cases) {
    std::memcpy(context.xyzToRgbMatrix, c.matrix, sizeof c.matrix);
    float xyz[3];
    KaIlluminantSpectrumToXYZ(xyz, spectrum);
    if (!c.scaled) {
      EXPECT_EQ(std::memcmp(xyz, plain, sizeof xyz), 0);
      continue;
    }
    float r, g, b;
    KaXYZToRGBDouble(xyz, &r, &g, &b);
    EXPECT_NEAR(std::fmax(r, std::fmax(g, b)), 255.0, 1e-3);
    // Equal ratios prove that one common factor was applied, so brightness changes but
    // chromaticity does not.
    EXPECT_FLOAT_EQ(xyz[0] / plain[0], xyz[1] / plain[1]);
    EXPECT_FLOAT_EQ(xyz[2] / plain[2], xyz[1] / plain[1]);
  }
}

TEST_F(IntegrationTest, EstimateIsClampedToReflectances) {
  const float bright[3] = {500.0f, 500.0f, 500.0f};
  float spectrum[kN];
  KaEstimateSpectrum(bright, spectrum);
  for (float s : spectrum) {
    EXPECT_GE(s, 0.0f);
    EXPECT_LE(s, 1.0f);
  }
  // An XYZ of 500 is far above what a reflectance can give, so this sample must sit on the upper
  // limit; otherwise the range checks alone would also accept a spectrum that was merely small.
  EXPECT_EQ(spectrum[20], 1.0f);
  const float negative[3] = {-10.0f, -10.0f, -10.0f};
  KaEstimateSpectrum(negative, spectrum);
  for (float s : spectrum) EXPECT_EQ(s, 0.0f);
}

// Dim, near-neutral colours come back within 0.5; the first estimate is the
// result exactly when it already meets the tolerance.
TEST_F(IntegrationTest, SpectrumEstimateRoundTrip) {
  const float targets[][3] = {{1.0f, 1.0f, 1.0f}, {0.2f, 0.2f, 0.25f}, {2.0f, 2.1f, 2.3f},
                              {5.0f, 5.0f, 5.0f}, {6.0f, 6.2f, 7.0f}};
  for (const auto& target : targets) {
    float spectrum[kN];
    KaXYZToSpectrum(target, spectrum);
    float back[3];
    KaSpectrumToXYZ(back, spectrum);
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(back[k], target[k], 0.5) << target[0] << " " << k;

    // Repeating the first estimate separately reveals which path KaXYZToSpectrum took: identical
    // bytes mean it returned at once, different bytes mean it corrected and estimated again. The
    // test is strict, so a miss of exactly 0.5 counts as failing.
    float first[kN];
    KaEstimateSpectrum(target, first);
    float reached[3];
    KaSpectrumToXYZ(reached, first);
    bool firstHolds = true;
    for (int k = 0; k < 3; ++k) firstHolds = firstHolds && std::fabs(reached[k] - target[k]) < 0.5f;
    EXPECT_EQ(std::memcmp(first, spectrum, sizeof first) == 0, firstHolds) << target[0];
  }
}

// After the second estimate the result stands even when it misses.
TEST_F(IntegrationTest, SpectrumEstimateStopsAfterTwoPasses) {
  const float unreachable[3] = {10.0f, 80.0f, 10.0f};
  float result[kN];
  KaXYZToSpectrum(unreachable, result);
  float first[kN];
  KaEstimateSpectrum(unreachable, first);
  float reached[3];
  KaSpectrumToXYZ(reached, first);
  float corrected[3];
  // The second aim is the target scaled by target over reached: a target of 80 that came out as 40
  // would be aimed at 160. The product is formed in double because the spectra are compared byte
  // for byte afterwards.
  for (int c = 0; c < 3; ++c)
    corrected[c] = static_cast<float>(static_cast<double>(unreachable[c]) * unreachable[c] / reached[c]);
  float second[kN];
  KaEstimateSpectrum(corrected, second);
  EXPECT_EQ(std::memcmp(result, second, sizeof result), 0);
  KaSpectrumToXYZ(reached, result);
  EXPECT_GT(std::fabs(reached[1] - 80.0f), 0.5f);
}

TEST(SpectrumArithmetic, SampleBySample) {
  float a[kN], b[kN], out[kN];
  for (int i = 0; i < kN; ++i) {
    a[i] = 0.5f + i;
    // Every fourth divisor is zero, starting with sample 0, so both branches of the division are
    // exercised: sample 4 gives 1, sample 5 gives 5.5 / 1.25.
    b[i] = i % 4 == 0 ? 0.0f : 0.25f * i;
  }
  KaSpectrumAdd(a, b, out);
  for (int i = 0; i < kN; ++i) EXPECT_EQ(out[i], a[i] + b[i]);
  KaSpectrumMultiply(a, b, out);
  for (int i = 0; i < kN; ++i) EXPECT_EQ(out[i], a[i] * b[i]);
  KaSpectrumDivide(a, b, out);
  for (int i = 0; i < kN; ++i) EXPECT_EQ(out[i], b[i] == 0.0f ? 1.0f : a[i] / b[i]) << i;
  KaSpectrumScalarDivide(a, 4.0f, out);
  for (int i = 0; i < kN; ++i) EXPECT_EQ(out[i], a[i] / 4.0f);
  // A zero scalar divisor gives IEEE infinities.
  KaSpectrumScalarDivide(a, 0.0f, out);
  EXPECT_TRUE(std::isinf(out[3]));
}

TEST(SpectrumArithmetic, DivisionByAZeroSpectrumGivesOnes) {
  float numerator[kN], zero[kN] = {}, out[kN];
  // The numerators run through negative values and reach zero at sample 10, so 0 / 0 is covered
  // and also gives 1.
  for (int i = 0; i < kN; ++i) numerator[i] = i - 10.0f;
  KaSpectrumDivide(numerator, zero, out);
  for (float s : out) EXPECT_EQ(s, 1.0f);
}

// The output aliases the first input, then the second, then both. Sample 5 goes from 10 to 30,
// then 30 / 3 = 10 lands in b, and doubling a gives 60.
TEST(SpectrumArithmetic, OutputMayBeAnInput) {
  float a[kN], b[kN];
  for (int i = 0; i < kN; ++i) {
    a[i] = 2.0f * i;
    b[i] = 3.0f;
  }
  KaSpectrumMultiply(a, b, a);
  EXPECT_EQ(a[5], 30.0f);
  KaSpectrumDivide(a, b, b);
  EXPECT_EQ(b[5], 10.0f);
  KaSpectrumAdd(a, a, a);
  EXPECT_EQ(a[5], 60.0f);
}

TEST_F(IntegrationTest, RecordArithmeticStoresTheComputedXYZ) {
  ASSERT_TRUE(KaSelectIlluminant("D50"));  // white and reference white differ
  VuDerev a, b, out;
  KaClear(&a);
  KaClear(&b);
  // The fill pattern exposes which fields of the output record are written. The spectrum, the
  // colour space and the XYZ are; device colour, spectrum type and name must keep the pattern.
  std::memset(&out, 0x5A, sizeof out);
  for (int i = 0; i < kN; ++i) {
    a.spectrum[i] = 0.8f;
    b.spectrum[i] = i < 16 ? 0.5f : 0.0f;
  }
  VuDerevSpectrumMultiply(&a, &b, &out);
  EXPECT_EQ(out.colorSpace, kKaSpaceSpectrum);
  EXPECT_EQ(out.spectrum[3], 0.4f);
  EXPECT_EQ(out.spectrum[20], 0.0f);
  float xyz[3];
  KaSpectrumToXYZ(xyz, out.spectrum);
  // The stored XYZ is the direct integration result under the current illuminant, with no
  // adaptation to the reference white, whatever the field name suggests.
  EXPECT_EQ(std::memcmp(out.d65XYZ, xyz, sizeof xyz), 0);
  EXPECT_EQ(out.deviceColor, 0x5A5A5A5Au);
  EXPECT_EQ(out.spectrumType, 0x5A5A);
  EXPECT_EQ(out.name[0], 0x5A);

  VuDerevSpectrumDivide(&a, &b, &out);
  EXPECT_EQ(out.spectrum[3], 1.6f);
  EXPECT_EQ(out.spectrum[20], 1.0f);
  KaSpectrumToXYZ(xyz, out.spectrum);
  EXPECT_EQ(std::memcmp(out.d65XYZ, xyz, sizeof xyz), 0);
  EXPECT_EQ(out.deviceColor, 0x5A5A5A5Au);
}

}  // namespace
