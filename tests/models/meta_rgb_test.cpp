/*
 * Checks the conversion between MetaRGB and XYZ and how records store such colors. The reference
 * white is fixed, so the results do not follow the illuminant selected in the context. The way
 * back truncates and clips each channel, which is why a plain round trip can lose one step while a
 * record returns its triple unchanged.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "colorimetry/colorimetry.h"
#include "models/monitor.h"
#include "models/monitor_fixture.h"
#include "models/record_helpers.h"
#include "tintex/tintex.h"

namespace {

TEST(MetaRGB, TheWhiteIsTheReferenceWhite) {
  const KaRGBColor white = {255, 255, 255};
  float xyz[3];
  EXPECT_EQ(KaMetaRGBToXYZ(xyz, &white), xyz);
  EXPECT_FLOAT_EQ(xyz[0], 95.02414f);
  EXPECT_FLOAT_EQ(xyz[1], 100.0f);
  EXPECT_FLOAT_EQ(xyz[2], 108.73967f);
}

// Float rounding can leave a channel just under its whole number, and truncation then drops a full
// step: 255 comes back as 254 and 10 as 9, while 200 survives.
TEST(MetaRGB, ValuesAreTruncatedOnTheWayBack) {
  struct Case {
    KaRGBColor rgb;
    KaRGBColor back;
  } cases[] = {
      {{255, 255, 255}, {254, 255, 255}},
      {{10, 200, 100}, {9, 200, 99}},
      {{0, 0, 0}, {0, 0, 0}},
  };
  for (const Case& c : cases) {
    float xyz[3];
    KaRGBColor back;
    EXPECT_EQ(KaXYZToMetaRGB(&back, KaMetaRGBToXYZ(xyz, &c.rgb)), &back);
    EXPECT_TRUE(IsRGB(back, c.back.r, c.back.g, c.back.b)) << c.rgb.r << " " << c.rgb.g << " " << c.rgb.b;
  }
}

TEST(MetaRGB, ChannelsAreClippedToTheByteRange) {
  const float bright[3] = {200, 210, 220};
  const float negative[3] = {-1, -1, -1};
  const float pureX[3] = {50, 0, 0};  // red above 255 would be 213: not clipped; green and blue below 0
  KaRGBColor rgb;
  KaXYZToMetaRGB(&rgb, bright);
  EXPECT_TRUE(IsRGB(rgb, 255, 255, 255));
  KaXYZToMetaRGB(&rgb, negative);
  EXPECT_TRUE(IsRGB(rgb, 0, 0, 0));
  KaXYZToMetaRGB(&rgb, pureX);
  EXPECT_TRUE(IsRGB(rgb, 213, 0, 15));
}

using MetaRGBRecord = DefaultMonitorTest;

TEST_F(MetaRGBRecord, IsAlwaysRelativeToTheReferenceWhite) {
  const KaRGBColor rgb = {10, 200, 100};
  VuDerev underD65 = ClearedRecord();
  KaSetMetaRGB(&underD65, &rgb);
  EXPECT_EQ(underD65.colorSpace, kKaSpaceMetaRGB);
  float expected[3];
  KaMetaRGBToXYZ(expected, &rgb);
  // Setting the color fills d65XYZ with exactly the bytes of the plain conversion, with no scaling
  // to a context white.
  EXPECT_EQ(0, std::memcmp(underD65.d65XYZ, expected, sizeof expected));

  ASSERT_TRUE(KaSelectIlluminant("D50"));
  VuDerev underD50 = ClearedRecord();
  KaSetMetaRGB(&underD50, &rgb);
  EXPECT_EQ(0, std::memcmp(underD50.d65XYZ, underD65.d65XYZ, sizeof expected));
  KaRGBColor got;
  // The stored triple comes back. Converting d65XYZ again would give 9, 200, 99, as the truncation
  // cases above show.
  KaGetMetaRGB(&underD50, &got);
  EXPECT_TRUE(IsRGB(got, 10, 200, 100));

  // A record of another space converts its d65XYZ: the D50 white is the reference white.
  VuDerev white = ClearedRecord();
  // The XYZ given here is relative to D50, so it is carried to the reference white on storing. The
  // 254 in red is the truncation again.
  KaSetXYZ(&white, context.white);
  KaGetMetaRGB(&white, &got);
  EXPECT_TRUE(IsRGB(got, 254, 255, 255));
}

}  // namespace
