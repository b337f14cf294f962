/*
 * Checks conversions between RGB, HSL and HSV, first as plain functions and then through colour
 * records. HSL uses degrees with S and L in 0..1, whereas HSV puts the hue on a circle of 256 with
 * S and V in 0..255. Tables of known triples cover both directions, including hues off the circle
 * and values out of range, and a full sweep proves that 8-bit RGB survives the round trip. The
 * record tests use the monitor model in the context and change its gamma to reveal which reads
 * pass through XYZ and which convert the stored triple directly.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

#include "models/monitor.h"
#include "models/monitor_fixture.h"
#include "models/record_helpers.h"
#include "models/models.h"
#include "tintex/tintex.h"

namespace {

bool SameRGB(const KaRGBColor& a, const KaRGBColor& b) { return a.r == b.r && a.g == b.g && a.b == b.b; }

struct RGBCase {
  KaRGBColor rgb;
  float hsl[3];
  float hsv[3];
};

// For 128, 64, 32 the largest and smallest channels differ by 96. The HSL hue is 60 * (64 - 32) /
// 96 = 20, S is 96 / 160 = 0.6 and L is 80 / 255. The HSV hue is 20 * 256 / 360 = 128 / 9, S is
// 255 * 96 / 128 = 765 / 4 and V is 128. Greys have no hue and expect 0.
const RGBCase kRGBCases[] = {
    {{255, 0, 0}, {0, 1, 0.5f}, {0, 255, 255}},
    {{0, 255, 0}, {120, 1, 0.5f}, {256.0f / 3, 255, 255}},
    {{0, 0, 255}, {240, 1, 0.5f}, {512.0f / 3, 255, 255}},
    {{255, 255, 0}, {60, 1, 0.5f}, {128.0f / 3, 255, 255}},
    {{0, 255, 255}, {180, 1, 0.5f}, {128, 255, 255}},
    {{255, 0, 255}, {300, 1, 0.5f}, {640.0f / 3, 255, 255}},
    {{128, 64, 32}, {20, 0.6f, 80.0f / 255}, {128.0f / 9, 765.0f / 4, 128}},
    {{255, 128, 128}, {0, 1, 0.75098f}, {0, 127, 255}},
    {{100, 100, 100}, {0, 0, 100.0f / 255}, {0, 0, 100}},
    {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}},
    {{255, 255, 255}, {0, 0, 1}, {0, 0, 255}},
};

TEST(HSLAndHSV, FromRGB) {
  for (const RGBCase& c : kRGBCases) {
    SCOPED_TRACE(::testing::Message() << c.rgb.r << " " << c.rgb.g << " " << c.rgb.b);
    float hsl[3], hsv[3];
    EXPECT_EQ(KaRGBToHSL(hsl, &c.rgb), hsl);
    EXPECT_EQ(KaRGBToHSV(hsv, &c.rgb), hsv);
    for (int i = 0; i < 3; ++i) {
      // The hue runs to hundreds, where float steps are coarser than in 0..1, so it gets the wider
      // tolerance.
      EXPECT_NEAR(hsl[i], c.hsl[i], i == 0 ? 1e-4 : 1e-5) << i;
      EXPECT_NEAR(hsv[i], c.hsv[i], 1e-4) << i;
    }
    EXPECT_EQ(hsv[2], std::trunc(hsv[2]));  // V is a whole number
  }
}

TEST(HSLAndHSV, HuesStayBelowAFullCircle) {
  // Red with a little blue sits just below the top of both circles.
  const KaRGBColor rgb = {255, 0, 1};
  float hsl[3], hsv[3];
  KaRGBToHSL(hsl, &rgb);
  KaRGBToHSV(hsv, &rgb);
  EXPECT_LT(hsl[0], 360.0f);
  EXPECT_GT(hsl[0], 359.0f);
  EXPECT_LT(hsv[0], 256.0f);
  EXPECT_GT(hsv[0], 255.0f);
}

TEST(HSLAndHSV, EveryRGBSurvivesTheRoundTrip) {
  int failures = 0;
  // Walks all 256³ = 16,777,216 colours. The failure limit is tested once per red value, so a bad
  // plane is still finished and can report more than five.
  for (int r = 0; r < 256 && failures < 5; ++r) {
    for (int g = 0; g < 256; ++g) {
      for (int b = 0; b < 256; ++b) {
        const KaRGBColor rgb = {uint16_t(r), uint16_t(g), uint16_t(b)};
        float hsl[3], hsv[3];
        KaRGBColor viaHsl, viaHsv;
        // The RGB to HSL call returns its output array, which lets the triple go straight into the
        // way back.
        KaHSLToRGB(&viaHsl, KaRGBToHSL(hsl, &rgb));
        KaHSVToRGB(&viaHsv, KaRGBToHSV(hsv, &rgb));
        if (!SameRGB(viaHsl, rgb) || !SameRGB(viaHsv, rgb)) {
          ADD_FAILURE() << r << " " << g << " " << b << " -> HSL " << viaHsl.r << " " << viaHsl.g << " " << viaHsl.b
                        << ", HSV " << viaHsv.r << " " << viaHsv.g << " " << viaHsv.b;
          ++failures;
        }
      }
    }
  }
}

struct HSLCase {
  float hsl[3];
  KaRGBColor rgb;
};

// Whole turns do not matter: 0, 360 and 720 agree, and -120 equals 240. For 90, 1, 0.25 the
// channel limits are 0 and 0.5; red lies halfway up the slope at 0.25 * 255 = 63.75, rounded to
// 64, and green is 127.5, rounded to 128. With S = 1.5 and L = 0.75 the limits become 0.375 and
// 1.125, giving 96 and a red cut to 255. A NaN lightness ends as black.
const HSLCase kHSLCases[] = {
    {{0, 1, 0.75f}, {255, 128, 128}},
    {{360, 1, 0.75f}, {255, 128, 128}},
    {{720, 1, 0.75f}, {255, 128, 128}},
    {{-120, 1, 0.5f}, {0, 0, 255}},
    {{240, 1, 0.5f}, {0, 0, 255}},
    {{90, 1, 0.25f}, {64, 128, 0}},
    {{0, 0, 100.0f / 255}, {100, 100, 100}},
    {{123, 0, 0}, {0, 0, 0}},
    // Channels outside the byte range saturate instead of wrapping through 16 bits.
    {{0, 1.5f, 0.75f}, {255, 96, 96}},
    {{0, 2, 0.5f}, {255, 0, 0}},
    {{0, 1, -0.5f}, {0, 0, 0}},
    {{0, 0, std::numeric_limits<float>::quiet_NaN()}, {0, 0, 0}},
};

TEST(HSL, ToRGB) {
  for (const HSLCase& c : kHSLCases) {
    KaRGBColor rgb;
    EXPECT_EQ(KaHSLToRGB(&rgb, c.hsl), &rgb);
    EXPECT_TRUE(IsRGB(rgb, c.rgb.r, c.rgb.g, c.rgb.b)) << c.hsl[0] << " " << c.hsl[1] << " " << c.hsl[2];
  }
}

// The channel climbs from m1 to m2 over 0..60, stays at m2 to 180, falls back by 240 and rests at
// m1 up to 360. Hue 30 is halfway up and 210 halfway down, both 0.5; -600 plus two turns is 120,
// on the plateau.
TEST(HSL, ChannelWrapsTheHueLikeRepeatedTurns) {
  const double m1 = 0.25, m2 = 0.75;
  struct Case {
    double hue;
    double expected;
  } cases[] = {
      {30, 0.5},      {120, m2},      {210, 0.5},     {300, m1},
      {360, m1},      {720, m1},      {390, 0.5},     {-330, 0.5},
      {-360, m1},     {-720, m1},     {-600, m2},     {1e6 * 360 + 30, 0.5},
  };
  for (const Case& c : cases) EXPECT_DOUBLE_EQ(KaHSLChannel(m1, m2, c.hue), c.expected) << c.hue;
  // Huge and infinite hues end at once instead of subtracting 360 forever.
  EXPECT_TRUE(std::isfinite(KaHSLChannel(m1, m2, 1e300)));
  // An infinite hue has no place on the circle, so the test asks for a finite channel and not for
  // a particular one.
  EXPECT_TRUE(std::isfinite(KaHSLChannel(m1, m2, std::numeric_limits<double>::infinity())));
  EXPECT_TRUE(std::isfinite(KaHSLChannel(m1, m2, -std::numeric_limits<double>::infinity())));
}

struct HSVCase {
  float hsv[3];
  KaRGBColor rgb;
};

// In the first row the smallest channel is 200 * (1 - 128 / 255), about 99.6, and rounds up to
// 100, yet the grey with V = 100.7 is cut down to 100. Adding one circle to -256 / 3 gives 512 /
// 3, blue. A NaN hue counts as 0, red. With S = 400 the smallest channel would be negative and
// stops at 0.
const HSVCase kHSVCases[] = {
    {{128.0f / 3, 128, 200}, {200, 200, 100}},
    {{0, 0, 100.7f}, {100, 100, 100}},
    {{77, 0, 0.9f}, {0, 0, 0}},
    {{0, 255, 255}, {255, 0, 0}},
    {{256.0f / 3, 255, 255}, {0, 255, 0}},
    {{512.0f / 3, 255, 255}, {0, 0, 255}},
    // Hues outside the circle are wrapped onto it.
    {{256, 255, 255}, {255, 0, 0}},
    {{256 + 256.0f / 3, 255, 255}, {0, 255, 0}},
    {{-256.0f / 3, 255, 255}, {0, 0, 255}},
    {{std::numeric_limits<float>::quiet_NaN(), 255, 255}, {255, 0, 0}},
    // S and V outside 0..255 saturate the channels.
    {{0, 0, -1}, {0, 0, 0}},
    {{0, 255, 300}, {255, 0, 0}},
    {{0, 400, 200}, {200, 0, 0}},
};

TEST(HSV, ToRGB) {
  for (const HSVCase& c : kHSVCases) {
    KaRGBColor rgb;
    EXPECT_EQ(KaHSVToRGB(&rgb, c.hsv), &rgb);
    EXPECT_TRUE(IsRGB(rgb, c.rgb.r, c.rgb.g, c.rgb.b)) << c.hsv[0] << " " << c.hsv[1] << " " << c.hsv[2];
  }
}

using HSLAndHSVRecords = DefaultMonitorTest;

TEST_F(HSLAndHSVRecords, SettersKeepTheTripleAndTheXYZOfTheirRGB) {
  // These triples cannot be rebuilt exactly from whole-number RGB channels, so the byte
  // comparisons prove that the record keeps what it was given.
  const float hsl[3] = {200.5f, 0.3f, 0.6f};
  const float hsv[3] = {17.25f, 99.5f, 180};
  VuDerev a = ClearedRecord(), b = ClearedRecord();
  KaSetHSL(&a, hsl);
  KaSetHSV(&b, hsv);
  EXPECT_EQ(a.colorSpace, kKaSpaceHSL);
  EXPECT_EQ(b.colorSpace, kKaSpaceHSV);

  float out[3], xyz[3], expected[3];
  KaGetHSL(&a, out);
  EXPECT_EQ(0, std::memcmp(out, hsl, sizeof out));
  KaGetHSV(&b, out);
  EXPECT_EQ(0, std::memcmp(out, hsv, sizeof out));

  KaGetXYZ(&a, xyz);
  KaHSLToXYZ(expected, hsl);
  for (int i = 0; i < 3; ++i) EXPECT_FLOAT_EQ(xyz[i], expected[i]);
  KaGetXYZ(&b, xyz);
  KaHSVToXYZ(expected, hsv);
  for (int i = 0; i < 3; ++i) EXPECT_FLOAT_EQ(xyz[i], expected[i]);
}

TEST_F(HSLAndHSVRecords, RGBAndHSVRecordsConvertWithoutXYZ) {
  const KaRGBColor rgb = {200, 30, 90};
  const float hsv[3] = {100, 200, 150};
  VuDerev rgbRecord = ClearedRecord(), hsvRecord = ClearedRecord(), hslRecord = ClearedRecord();
  KaSetRGB(&rgbRecord, &rgb);
  KaSetHSV(&hsvRecord, hsv);
  const float hsl[3] = {100, 0.5f, 0.4f};
  KaSetHSL(&hslRecord, hsl);

  // A different monitor: whatever passes through XYZ now reads differently.
  for (float& gamma : context.monitorGamma) gamma = 2.6f;
  // The setters ran under the old gamma, so the XYZ already in the records no longer leads back to
  // the same RGB.
  KaBuildMonitorCurves();

  float got[3], expected[3];
  // An RGB record goes to HSL and HSV from its stored triple, hence exact equality despite the new
  // curves.
  KaGetHSL(&rgbRecord, got);
  KaRGBToHSL(expected, &rgb);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(got[i], expected[i]);
  KaGetHSV(&rgbRecord, got);
  KaRGBToHSV(expected, &rgb);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(got[i], expected[i]);

  KaRGBColor read, direct, throughXYZ;
  // An HSV record converts its own values as well, so the monitor change does not touch it.
  KaGetRGB(&hsvRecord, &read);
  KaHSVToRGB(&direct, hsv);
  EXPECT_TRUE(IsRGB(read, direct.r, direct.g, direct.b));

  float xyz[3];
  // An HSL record takes the other path: its RGB is derived from its XYZ with the new curves. It
  // must match that route and differ from the direct conversion, so giving HSL the same shortcut
  // as HSV would fail here.
  KaGetRGB(&hslRecord, &read);
  KaGetXYZ(&hslRecord, xyz);
  KaXYZToRGB(&throughXYZ, xyz);
  KaHSLToRGB(&direct, hsl);
  EXPECT_TRUE(IsRGB(read, throughXYZ.r, throughXYZ.g, throughXYZ.b));
  EXPECT_FALSE(SameRGB(read, direct));
}

TEST_F(HSLAndHSVRecords, OtherRecordsConvertTheirXYZ) {
  VuDerev color = ClearedRecord();
  const float lab[3] = {60, 20, -30};
  KaSetLab(&color, lab);
  float xyz[3], got[3], expected[3];
  KaGetXYZ(&color, xyz);
  KaGetHSL(&color, got);
  KaXYZToHSL(expected, xyz);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(got[i], expected[i]);
  KaGetHSV(&color, got);
  KaXYZToHSV(expected, xyz);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(got[i], expected[i]);

  // KaXYZToHSV must equal the two steps XYZ to RGB and RGB to HSV; got still holds the HSV read
  // above.
  KaRGBColor rgb;
  KaXYZToRGB(&rgb, xyz);
  KaRGBToHSV(expected, &rgb);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(got[i], expected[i]);
}

}  // namespace
