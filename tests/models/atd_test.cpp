#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "colorimetry/colorimetry.h"
#include "models/monitor.h"
#include "models/monitor_fixture.h"
#include "models/record_helpers.h"
#include "tintex/tintex.h"

namespace {

constexpr float kD65[3] = {95.02414f, 100.0f, 108.73967f};

// XYZ of linear mRGB values.
void FromMRGB(float* xyz, double r, double g, double b) {
  for (int i = 0; i < 3; ++i)
    xyz[i] = static_cast<float>(kXYZFromMRGB[3 * i] * r + kXYZFromMRGB[3 * i + 1] * g + kXYZFromMRGB[3 * i + 2] * b);
}

TEST(ATD, TheWhiteIsAchromatic) {
  int16_t atd[3];
  EXPECT_EQ(KaXYZToATD(atd, kD65), atd);
  EXPECT_EQ(atd[0], 255);
  EXPECT_EQ(atd[1], 0);
  EXPECT_EQ(atd[2], 0);
  float xyz[3];
  EXPECT_EQ(KaATDToXYZ(xyz, atd), xyz);
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(xyz[i], kD65[i], 1e-3) << i;
}

TEST(ATD, RoundsToTheNearestIntegerAlsoBelowZero) {
  struct Case {
    float xyz[3];
    int16_t atd[3];
  } cases[] = {
      {{20, 30, 40}, {79, -57, -26}},
      {{0, 0, 0}, {0, 0, 0}},
      {{50, 0, 0}, {-11, 299, 48}},
  };
  for (const Case& c : cases) {
    int16_t atd[3];
    KaXYZToATD(atd, c.xyz);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(atd[i], c.atd[i]) << c.xyz[0] << " " << i;
  }
}

TEST(ATD, IntegersSurviveTheRoundTrip) {
  const int16_t values[][3] = {{255, 0, 0}, {79, -57, -26}, {120, 40, -60}, {10, -5, 3}, {200, 100, 100}};
  for (const auto& atd : values) {
    float xyz[3];
    int16_t back[3];
    KaXYZToATD(back, KaATDToXYZ(xyz, atd));
    for (int i = 0; i < 3; ++i) EXPECT_EQ(back[i], atd[i]);
  }
}

TEST(ATD, InGamutColoursComeBackWithinTheRounding) {
  const float xyzs[][3] = {{20, 30, 40}, {41.2f, 21.3f, 1.9f}, {35.8f, 71.5f, 11.9f}, {50, 50, 50}};
  for (const auto& xyz : xyzs) {
    int16_t atd[3];
    float back[3];
    KaATDToXYZ(back, KaXYZToATD(atd, xyz));
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(back[i], xyz[i], 0.25) << xyz[0] << " " << i;
  }
}

TEST(ASmalltd, TheWhiteIsAchromatic) {
  float atd[3], xyz[3];
  EXPECT_EQ(KaXYZToASmalltd(atd, kD65), atd);
  EXPECT_NEAR(atd[0], 255.0f, 1e-4);
  EXPECT_NEAR(atd[1], 0.0f, 1e-6);
  EXPECT_NEAR(atd[2], 0.0f, 1e-6);
  EXPECT_EQ(KaASmalltdToXYZ(xyz, atd), xyz);
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(xyz[i], kD65[i], 1e-4 * kD65[i]) << i;
}

TEST(ASmalltd, ColoursWithAPositiveSumComeBack) {
  // (50, 0, 0) lies outside the mRGB gamut but keeps its negative A.
  const float xyzs[][3] = {{20, 30, 40}, {41.2f, 21.3f, 1.9f}, {5, 1, 0.5f}, {50, 0, 0}};
  for (const auto& xyz : xyzs) {
    float atd[3], back[3];
    KaASmalltdToXYZ(back, KaXYZToASmalltd(atd, xyz));
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(back[i], xyz[i], 2e-5 * 100) << xyz[0] << " " << i;
  }
  float atd[3];
  KaXYZToASmalltd(atd, xyzs[3]);
  EXPECT_LT(atd[0], 0.0f);
}

TEST(ASmalltd, ANonPositiveSumIsClippedToTheGamut) {
  float atd[3];
  const float dark[3] = {-5, -5, -5};
  KaXYZToASmalltd(atd, dark);
  EXPECT_EQ(atd[0], 0.0f);
  EXPECT_EQ(atd[1], 0.0f);
  EXPECT_EQ(atd[2], 0.0f);

  // mRGB (40, -20, -100): clipped to (40, 0, 0), whose t = 1 and d = 1/2.
  float xyz[3];
  FromMRGB(xyz, 40, -20, -100);
  KaXYZToASmalltd(atd, xyz);
  EXPECT_NEAR(atd[0], 10.0f, 1e-4);
  EXPECT_NEAR(atd[1], 1.0f, 1e-6);
  EXPECT_NEAR(atd[2], 0.5f, 1e-6);
}

TEST(ASmalltd, BluesWithoutAchromaticPartComeBackAsBlack) {
  // Every mRGB blue has a-t-d (0, 0, -1); its strength is not in the triple.
  float xyz[3], atd[3];
  FromMRGB(xyz, 0, 0, 200);
  KaXYZToASmalltd(atd, xyz);
  EXPECT_NEAR(atd[0], 0.0f, 1e-4);
  EXPECT_NEAR(atd[1], 0.0f, 1e-6);
  EXPECT_NEAR(atd[2], -1.0f, 1e-6);
  const float blue[3] = {0, 0, -1};
  KaASmalltdToXYZ(xyz, blue);
  for (float value : xyz) EXPECT_EQ(value, 0.0f);
}

using ATDRecords = DefaultMonitorTest;

TEST_F(ATDRecords, StoreTheXYZOfTheReferenceWhiteWhateverTheContext) {
  const int16_t atd[3] = {120, 40, -60};
  const float smallAtd[3] = {120, 0.2f, -0.1f};
  VuDerev underD65 = ClearedRecord(), smallUnderD65 = ClearedRecord();
  KaSetATD(&underD65, atd);
  KaSetASmalltd(&smallUnderD65, smallAtd);
  EXPECT_EQ(underD65.colorSpace, kKaSpaceATD);
  EXPECT_EQ(smallUnderD65.colorSpace, kKaSpaceASmalltd);
  float expected[3];
  KaATDToXYZ(expected, atd);
  EXPECT_EQ(0, std::memcmp(underD65.d65XYZ, expected, sizeof expected));
  KaASmalltdToXYZ(expected, smallAtd);
  EXPECT_EQ(0, std::memcmp(smallUnderD65.d65XYZ, expected, sizeof expected));

  ASSERT_TRUE(KaSelectIlluminant("D50"));
  VuDerev underD50 = ClearedRecord(), smallUnderD50 = ClearedRecord();
  KaSetATD(&underD50, atd);
  KaSetASmalltd(&smallUnderD50, smallAtd);
  EXPECT_EQ(0, std::memcmp(underD50.d65XYZ, underD65.d65XYZ, sizeof expected));
  EXPECT_EQ(0, std::memcmp(smallUnderD50.d65XYZ, smallUnderD65.d65XYZ, sizeof expected));

  // As XYZ the record is carried to the context white.
  float xyz[3];
  KaGetXYZ(&underD50, xyz);
  EXPECT_NEAR(xyz[2], underD50.d65XYZ[2] * context.white[2] / 108.73967f, 1e-3);

  int16_t gotAtd[3];
  float gotSmall[3];
  KaGetATD(&underD50, gotAtd);
  EXPECT_EQ(0, std::memcmp(gotAtd, atd, sizeof gotAtd));
  KaGetASmalltd(&smallUnderD50, gotSmall);
  EXPECT_EQ(0, std::memcmp(gotSmall, smallAtd, sizeof gotSmall));
}

TEST_F(ATDRecords, OtherRecordsConvertTheirD65XYZ) {
  ASSERT_TRUE(KaSelectIlluminant("D50"));
  VuDerev white = ClearedRecord();
  KaSetXYZ(&white, context.white);  // the context white is stored as the reference white
  int16_t atd[3];
  KaGetATD(&white, atd);
  EXPECT_EQ(atd[0], 255);
  EXPECT_EQ(atd[1], 0);
  EXPECT_EQ(atd[2], 0);
  float smallAtd[3];
  KaGetASmalltd(&white, smallAtd);
  EXPECT_NEAR(smallAtd[0], 255.0f, 1e-3);
  EXPECT_NEAR(smallAtd[1], 0.0f, 1e-5);
  EXPECT_NEAR(smallAtd[2], 0.0f, 1e-5);
}

}  // namespace
