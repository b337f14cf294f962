/*
 * Checks the change between XYZ and cone responses, the von Kries adaptation built on it, and
 * records that hold cone values. Adaptation turns a colour into cone responses, scales each by the
 * ratio of the two whites' responses, and turns the result back into XYZ. The ratios are kept in a
 * cache keyed by the pair of whites, and the tests reach into that live cache, so the order of
 * calls within a test matters.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "models/monitor.h"
#include "models/monitor_fixture.h"
#include "models/record_helpers.h"
#include "models/models.h"
#include "tintex/tintex.h"

namespace {

constexpr float kD65[3] = {95.02414f, 100.0f, 108.73967f};
constexpr float kD50[3] = {96.422f, 100.0f, 82.521f};
constexpr float kA[3] = {109.85f, 100.0f, 35.585f};

void ExpectNear(const float* actual, const float* expected, double tolerance) {
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(actual[i], expected[i], tolerance) << i;
}

// Feeding a unit vector picks out one matrix column, so each expected value is a single
// coefficient.
TEST(ConeSpace, MatrixRowsAsPrinted) {
  // The M row's X entry is -0.1514, not -0.15514.
  const float x[3] = {1, 0, 0};
  const float z[3] = {0, 0, 1};
  float lms[3];
  EXPECT_EQ(KaXYZToCone(lms, x), lms);
  EXPECT_FLOAT_EQ(lms[0], 0.15514f);
  EXPECT_FLOAT_EQ(lms[1], -0.1514f);
  EXPECT_EQ(lms[2], 0.0f);
  KaXYZToCone(lms, z);
  EXPECT_FLOAT_EQ(lms[0], -0.03286f);
  EXPECT_FLOAT_EQ(lms[1], 0.03286f);
  EXPECT_FLOAT_EQ(lms[2], 0.00801f);
}

TEST(ConeSpace, WhitesComeBackFromConeSpace) {
  for (const float* white : {kD65, kD50, kA}) {
    float lms[3], back[3];
    EXPECT_EQ(KaConeToXYZ(back, KaXYZToCone(lms, white)), back);
    // The tolerance is relative: 2e-5 of Y = 100 allows an error of 0.002.
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(back[i], white[i], 2e-5 * white[i]) << i;
  }
}

TEST(VonKries, CarriesTheFromWhiteOntoTheToWhite) {
  const float* pairs[][2] = {{kD65, kD50}, {kD50, kD65}, {kA, kD65}, {kD65, kA}};
  for (const auto& pair : pairs) {
    float adapted[3];
    // The from white divided by its own cone responses and multiplied by those of the to white
    // must land on the to white.
    KaVonKriesAdapt(pair[0], adapted, pair[0], pair[1]);
    ExpectNear(adapted, pair[1], 2e-3);
  }
}

TEST(VonKries, EqualWhitesLeaveTheColour) {
  const float xyz[3] = {20, 30, 40};
  float adapted[3];
  KaVonKriesAdapt(xyz, adapted, kD50, kD50);
  ExpectNear(adapted, xyz, 1e-4);
  // The output may be the input.
  float inPlace[3] = {20, 30, 40};
  KaVonKriesAdapt(inPlace, inPlace, kD65, kD50);
  KaVonKriesAdapt(xyz, adapted, kD65, kD50);
  EXPECT_EQ(0, std::memcmp(inPlace, adapted, sizeof adapted));
}

TEST(VonKries, CachesTheRatiosOfThePairOfWhites) {
  const float xyz[3] = {20, 30, 40};
  float adapted[3];
  KaVonKriesAdapt(xyz, adapted, kD65, kA);
  // A reference to the cache itself, so the writes below change what the next adaptation uses.
  KaVonKriesCache& cache = KaVonKriesCacheState();
  EXPECT_EQ(0, std::memcmp(cache.from, kD65, sizeof cache.from));
  EXPECT_EQ(0, std::memcmp(cache.to, kA, sizeof cache.to));
  float from[3], to[3];
  KaXYZToCone(from, kD65);
  KaXYZToCone(to, kA);
  for (int i = 0; i < 3; ++i) EXPECT_FLOAT_EQ(cache.ratios[i], to[i] / from[i]);

  // The same pair again uses the cached ratios without computing them anew.
  for (float& ratio : cache.ratios) ratio = 2.0f;
  KaVonKriesAdapt(xyz, adapted, kD65, kA);
  // The planted factor of 2 scales all three cones alike, and since the matrices are linear the
  // result is 2 * xyz: 40, 60, 80. Fresh ratios would not give this.
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(adapted[i], 2 * xyz[i], 1e-3) << i;

  // Whites are compared byte for byte: -0 is another white than 0.
  const float plusZero[3] = {95, 0.0f, 108};
  const float minusZero[3] = {95, -0.0f, 108};
  // Fills the cache for the +0 white; the ratios are then overwritten with 2 so that a wrongly
  // accepted match for -0 would leave the 2 in place.
  KaVonKriesAdapt(xyz, adapted, plusZero, kA);
  for (float& ratio : cache.ratios) ratio = 2.0f;
  KaVonKriesAdapt(xyz, adapted, minusZero, kA);
  EXPECT_NE(cache.ratios[0], 2.0f);
  EXPECT_EQ(0, std::memcmp(cache.from, minusZero, sizeof cache.from));
}

TEST(VonKries, AConeTheFromWhiteLeavesDarkIsNotScaled) {
  const float black[3] = {0, 0, 0};
  const float noBlue[3] = {95, 100, 0};  // no S excitation
  const float xyz[3] = {20, 30, 40};
  float adapted[3];
  KaVonKriesAdapt(xyz, adapted, black, kD65);
  ExpectNear(adapted, xyz, 1e-4);
  // A black from white would mean dividing by zero in all three cones, so each ratio falls back to
  // 1 and the colour passes unchanged.
  for (float ratio : KaVonKriesCacheState().ratios) EXPECT_EQ(ratio, 1.0f);

  KaVonKriesAdapt(xyz, adapted, noBlue, kD65);
  for (float value : adapted) EXPECT_TRUE(std::isfinite(value));
  // With Z = 0 the S response is zero, so that cone alone needs the fallback to keep the output
  // finite.
  EXPECT_EQ(KaVonKriesCacheState().ratios[2], 1.0f);
}

using ConeRecord = DefaultMonitorTest;

TEST_F(ConeRecord, KeepsItsTripleAndOthersConvertTheContextXYZ) {
  VuDerev cone = ClearedRecord(), lab = ClearedRecord();
  const float lms[3] = {41.5f, 37.25f, 0.75f};
  KaSetCone(&cone, lms);
  EXPECT_EQ(cone.colorSpace, kKaSpaceCone);
  float got[3], xyz[3], expected[3];
  KaGetCone(&cone, got);
  // The getter returns the stored triple byte for byte, with no trip through XYZ and back that
  // could round it.
  EXPECT_EQ(0, std::memcmp(got, lms, sizeof got));
  KaGetXYZ(&cone, xyz);
  KaConeToXYZ(expected, lms);
  for (int i = 0; i < 3; ++i) EXPECT_FLOAT_EQ(xyz[i], expected[i]);

  const float labValues[3] = {50, 10, 10};
  KaSetLab(&lab, labValues);
  KaGetXYZ(&lab, xyz);
  KaXYZToCone(expected, xyz);
  KaGetCone(&lab, got);
  // Exact equality holds because a Lab record's cone values are the plain conversion of what
  // KaGetXYZ returns.
  for (int i = 0; i < 3; ++i) EXPECT_EQ(got[i], expected[i]);
}

}  // namespace
