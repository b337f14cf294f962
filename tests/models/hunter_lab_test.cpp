/*
 * Checks the conversions between XYZ and Hunter Lab, first as plain functions on float triples and
 * then through color records. The plain tests cover the round trip, shared input and output
 * arrays, the neutral white and the case of no luminance. The record test needs the context of the
 * default monitor fixture, since it changes the illuminant between storing a color and reading it
 * back.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "colorimetry/colorimetry.h"
#include "models/monitor.h"
#include "models/monitor_fixture.h"
#include "models/record_helpers.h"
#include "tintex/tintex.h"

namespace {

TEST(HunterLab, ConvertsToXYZAndBack) {
  const float lab[3] = {50, 10, -5};
  float xyz[3], back[3];
  EXPECT_EQ(KaHunterLabToXYZ(xyz, lab), xyz);
  // L is ten times the square root of Y, so L = 50 gives Y = 5 * 5 = 25, whatever a and b are.
  EXPECT_FLOAT_EQ(xyz[1], 25.0f);
  EXPECT_EQ(KaXYZToHunterLab(back, xyz), back);
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(back[i], lab[i], 1e-4) << i;
}

TEST(HunterLab, ConvertsInPlace) {
  const float xyz[3] = {41.24f, 21.26f, 1.93f};
  float apart[3];
  KaXYZToHunterLab(apart, xyz);
  float same[3] = {xyz[0], xyz[1], xyz[2]};
  // Input and output may be one array, so the conversion has to read its inputs before it
  // overwrites them. The result must match the separate-array call bit for bit.
  EXPECT_EQ(KaXYZToHunterLab(same, same), same);
  EXPECT_EQ(0, std::memcmp(same, apart, sizeof same));
  KaHunterLabToXYZ(apart, apart);
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(apart[i], xyz[i], 1e-4) << i;
}

TEST(HunterLab, TheWhiteOfItsConstantsIsNeutral) {
  // X = Y / 1.02 and Z = Y / 0.847 is the white the opponent scales are built on.
  const float xyz[3] = {100.0f / 1.02f, 100.0f, 100.0f / 0.847f};
  float lab[3];
  KaXYZToHunterLab(lab, xyz);
  EXPECT_FLOAT_EQ(lab[0], 100.0f);
  EXPECT_NEAR(lab[1], 0.0f, 1e-4);
  EXPECT_NEAR(lab[2], 0.0f, 1e-4);
}

TEST(HunterLab, NoLuminanceIsBlack) {
  const float xyzs[][3] = {{10, 0, 20}, {10, -1, 20}, {-3, -0.001f, 7}};
  for (const auto& xyz : xyzs) {
    // With Y at or below 0 there is no usable root to divide by, so X and Z are ignored. The
    // preset 1s prove that the zeros are written.
    float lab[3] = {1, 1, 1};
    KaXYZToHunterLab(lab, xyz);
    EXPECT_EQ(lab[0], 0.0f);
    EXPECT_EQ(lab[1], 0.0f);
    EXPECT_EQ(lab[2], 0.0f);
  }
  // The reverse holds too: L = 0 means Y = 0, and a and b are dropped.
  const float lab[3] = {0, 40, -70};
  float xyz[3] = {1, 1, 1};
  KaHunterLabToXYZ(xyz, lab);
  EXPECT_EQ(xyz[0], 0.0f);
  EXPECT_EQ(xyz[1], 0.0f);
  EXPECT_EQ(xyz[2], 0.0f);
}

using HunterLabRecord = DefaultMonitorTest;

TEST_F(HunterLabRecord, KeepsItsTripleAndOthersConvertTheContextXYZ) {
  VuDerev hunter = ClearedRecord(), xyzRecord = ClearedRecord();
  const float lab[3] = {33.3f, -12.5f, 8.25f};
  KaSetHunterLab(&hunter, lab);
  EXPECT_EQ(hunter.colorSpace, kKaSpaceHunterLab);
  float xyz[3], expected[3], got[3];
  KaGetXYZ(&hunter, xyz);
  KaHunterLabToXYZ(expected, lab);
  for (int i = 0; i < 3; ++i) EXPECT_FLOAT_EQ(xyz[i], expected[i]);

  const float white[3] = {95.02414f, 100.0f, 108.73967f};
  KaSetXYZ(&xyzRecord, white);
  ASSERT_TRUE(KaSelectIlluminant("D50"));
  // The record returns the bytes it was given; a trip through XYZ would round them.
  KaGetHunterLab(&hunter, got);
  EXPECT_EQ(0, std::memcmp(got, lab, sizeof got));
  // The Lab of the record follows the context white; Hunter Lab takes that XYZ as it is.
  KaGetXYZ(&xyzRecord, xyz);
  KaXYZToHunterLab(expected, xyz);
  KaGetHunterLab(&xyzRecord, got);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(got[i], expected[i]);
  EXPECT_NEAR(xyz[2], context.white[2], 1e-3);
}

}  // namespace
