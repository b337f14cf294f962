/*
 * Checks the simple CMYK model, which is the complement of monitor RGB. CMYK becomes truncated RGB
 * and then XYZ through the monitor; the way back goes through device RGB and leaves K at 0. Both
 * directions therefore depend on the monitor context that the fixture sets up, and a record avoids
 * the loss by keeping its four values.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "models/monitor.h"
#include "models/monitor_fixture.h"
#include "models/record_helpers.h"
#include "tintex/tintex.h"

namespace {

using SimpleCMYK = DefaultMonitorTest;

// Compares exactly, because CMYK to XYZ is expected to pass through this very RGB triple and the
// same monitor conversion.
void ExpectXYZOfRGB(const float* cmyk, KaRGBColor rgb) {
  float xyz[3], expected[3];
  EXPECT_EQ(KaCMYKToXYZ(xyz, cmyk), xyz);
  KaRGBToXYZ(expected, &rgb);
  for (int i = 0; i < 3; ++i)
    EXPECT_EQ(xyz[i], expected[i]) << cmyk[0] << " " << cmyk[1] << " " << cmyk[2] << " " << cmyk[3] << ": " << i;
}

// A channel is 255 * (1 - ink), cut to a whole number: 0.5 gives 127.5 and so 127, 0.25 gives
// 191.25 and so 191. For 0.2 the float result falls just short of 204 and gives 203.
TEST_F(SimpleCMYK, IsTheTruncatedComplementOfRGB) {
  struct Case {
    float cmyk[4];
    KaRGBColor rgb;
  } cases[] = {
      {{0, 0, 0, 0}, {255, 255, 255}},
      {{1, 1, 1, 0}, {0, 0, 0}},
      {{0.5f, 0.25f, 0.2f, 0.9f}, {127, 191, 203}},  // K does not darken
      {{0.5f, 0.25f, 0.2f, 0}, {127, 191, 203}},
      {{0.001f, 0.999f, 0.5f, 1}, {254, 0, 127}},
      // Fractions outside 0..1 give the nearest channel.
      {{1.5f, -0.5f, 2, 0}, {0, 255, 0}},
  };
  for (const auto& c : cases) ExpectXYZOfRGB(c.cmyk, c.rgb);
}

TEST_F(SimpleCMYK, FromXYZThroughTheMonitorRGB) {
  const KaRGBColor white = {255, 255, 255};
  float xyz[3], cmyk[4];
  KaRGBToXYZ(xyz, &white);
  EXPECT_EQ(KaXYZToCMYK(cmyk, xyz), cmyk);
  for (float value : cmyk) EXPECT_EQ(value, 0.0f);

  const float others[][3] = {{20, 30, 40}, {0, 0, 0}, {60, 20, 5}};
  for (const auto& other : others) {
    KaRGBColor rgb;
    KaXYZToRGB(&rgb, other);
    KaXYZToCMYK(cmyk, other);
    // The ink is computed from the rounded device value, so it falls on steps of 1/255.
    EXPECT_FLOAT_EQ(cmyk[0], 1.0f - rgb.r / 255.0f);
    EXPECT_FLOAT_EQ(cmyk[1], 1.0f - rgb.g / 255.0f);
    EXPECT_FLOAT_EQ(cmyk[2], 1.0f - rgb.b / 255.0f);
    EXPECT_EQ(cmyk[3], 0.0f);
  }
}

TEST_F(SimpleCMYK, RecordKeepsAllFourValues) {
  const float cmyk[4] = {0.1f, 0.2f, 0.3f, 0.4f};
  VuDerev color = ClearedRecord();
  KaSetCMYK(&color, cmyk);
  EXPECT_EQ(color.colorSpace, kKaSpaceCMYK);
  float got[4];
  KaGetCMYK(&color, got);
  // K = 0.4 survives only because the record stores the values; it has no effect on XYZ.
  EXPECT_EQ(0, std::memcmp(got, cmyk, sizeof got));
  float xyz[3], expected[3];
  KaGetXYZ(&color, xyz);
  KaCMYKToXYZ(expected, cmyk);
  for (int i = 0; i < 3; ++i) EXPECT_FLOAT_EQ(xyz[i], expected[i]);

  VuDerev lab = ClearedRecord();
  const float labValues[3] = {70, -20, 40};
  KaSetLab(&lab, labValues);
  KaGetXYZ(&lab, xyz);
  float converted[4];
  KaXYZToCMYK(converted, xyz);
  // A record of another space has no CMYK of its own, so the values are derived from its XYZ, with
  // K = 0.
  KaGetCMYK(&lab, got);
  EXPECT_EQ(0, std::memcmp(got, converted, sizeof got));
  EXPECT_EQ(got[3], 0.0f);
}

}  // namespace
