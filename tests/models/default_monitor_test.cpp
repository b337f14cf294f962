/*
 * Checks the monitor model held in the context: the RGB to XYZ matrix and its inverse, the white,
 * and the gamma curves per channel. The first tests start from a monitor that is already installed
 * and compare it with fixed figures, then feed in primaries that cannot form a monitor. The later
 * ones start from a bare context and call the set-up functions, watching the ready flag, the
 * change report and the switch for adaptation to the monitor white. Those functions share the one
 * context, so a test that writes a field directly must do so before the call that is meant to
 * notice it.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstring>

#include "colorimetry/context_fixture.h"
#include "frame/context.h"
#include "models/monitor.h"
#include "models/monitor_fixture.h"
#include "tintex/tintex.h"

namespace {

// Takes channels on the 0..255 scale and expects XYZ with the white's Y at 100.
void ExpectXYZNear(const float* m, double r, double g, double b, std::array<double, 3> expected) {
  float xyz[3];
  KaApplyMatrix3(m, r, g, b, &xyz[0], &xyz[1], &xyz[2]);
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(xyz[i], expected[i], 2e-4) << i;
}

TEST_F(DefaultMonitorTest, PrimariesAndWhiteComeBack) {
  EXPECT_EQ(context.monitorReady, 1);
  const float* m = context.rgbToXyzMatrix;
  ExpectXYZNear(m, 255, 0, 0, {42.51, 23.84, 3.35});
  ExpectXYZNear(m, 0, 255, 0, {34.79, 68.64, 13.31});
  ExpectXYZNear(m, 0, 0, 255, {17.75, 7.52, 92.25});
  // Full white is the sum of the three primaries: X is 42.51 + 34.79 + 17.75 = 95.05.
  ExpectXYZNear(m, 255, 255, 255, {95.05, 100.0, 108.91});
  EXPECT_EQ(context.monitorWhite[0], 95.05f);
  EXPECT_EQ(context.monitorWhite[1], 100.0f);
  EXPECT_EQ(context.monitorWhite[2], 108.91f);
  for (float gamma : context.monitorGamma) EXPECT_EQ(gamma, 1.8f);
}

TEST_F(DefaultMonitorTest, TheTwoMatricesAreInverses) {
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) {
      double sum = 0;
      // Both matrices are stored row by row, so entry 3 * i + k is row i, column k; the sum runs
      // in double to keep rounding below the tolerance.
      for (int k = 0; k < 3; ++k)
        sum += static_cast<double>(context.xyzToRgbMatrix[3 * i + k]) * context.rgbToXyzMatrix[3 * k + j];
      EXPECT_NEAR(sum, i == j ? 1.0 : 0.0, 1e-5);
    }
  }
}

TEST_F(DefaultMonitorTest, GammaCurves) {
  // The output curve raises i / 255 to 1 / 1.8: 128 gives about 173.9, stored as 174.
  const std::array<std::array<int, 2>, 4> output = {{{1, 12}, {128, 174}, {254, 254}, {255, 255}}};
  // The input curve raises i / 255 to 1.8: 128 gives about 73.7 but is expected as 73, so rounding
  // to nearest here would fail.
  const std::array<std::array<int, 2>, 4> input = {{{2, 0}, {64, 21}, {128, 73}, {192, 153}}};
  for (int ch = 0; ch < 3; ++ch) {
    for (auto [i, value] : output) EXPECT_EQ(context.outputCurves[ch][i], value) << ch << " out " << i;
    for (auto [i, value] : input) EXPECT_EQ(context.inputCurves[ch][i], value) << ch << " in " << i;
  }
}

TEST_F(DefaultMonitorTest, EachChannelHasItsOwnGamma) {
  context.monitorGamma[1] = 1.0f;
  KaBuildMonitorCurves();
  // A gamma of 1 makes the curve the identity, while channels 0 and 2 keep their 1.8 values.
  for (int i = 0; i < 256; ++i) EXPECT_EQ(context.outputCurves[1][i], i);
  EXPECT_EQ(context.outputCurves[0][128], 174);
  EXPECT_EQ(context.outputCurves[2][128], 174);
}

// One rejected set of x, y pairs, in the argument order of KaSetMonitorPrimaries.
struct Chromaticities {
  const char* what;
  float xr, yr, xg, yg, xb, yb, xw, yw;
};

class NoMonitor : public DefaultMonitorTest, public ::testing::WithParamInterface<Chromaticities> {};

TEST_P(NoMonitor, LeavesTheMonitorAsItWas) {
  const Chromaticities& c = GetParam();
  KaContext before;
  std::memcpy(&before, &context, sizeof before);
  // Cleared after the snapshot, so a call that wrongly succeeded and marked the monitor ready
  // would show.
  context.monitorReady = 0;
  EXPECT_FALSE(KaSetMonitorPrimaries(c.xr, c.yr, c.xg, c.yg, c.xb, c.yb, c.xw, c.yw, 2.55f)) << c.what;
  EXPECT_EQ(context.monitorReady, 0);
  EXPECT_EQ(0, std::memcmp(context.rgbToXyzMatrix, before.rgbToXyzMatrix, sizeof before.rgbToXyzMatrix));
  EXPECT_EQ(0, std::memcmp(context.xyzToRgbMatrix, before.xyzToRgbMatrix, sizeof before.xyzToRgbMatrix));
}

// In the first set green is exactly halfway between red and blue. The second is also a straight
// line, but its decimals are inexact in float, so a test for a determinant of exactly zero may
// miss it. A white with y = 0 cannot be scaled to a given Y, and a white at (0.5, 0.5) between red
// and green leaves blue with no share.
INSTANTIATE_TEST_SUITE_P(
    Monitor, NoMonitor,
    ::testing::Values(Chromaticities{"collinear primaries", 0.5f, 0.25f, 0.25f, 0.375f, 0.0f, 0.5f, 0.3f, 0.3f},
                      Chromaticities{"collinear in decimals", 0.6f, 0.3f, 0.4f, 0.4f, 0.2f, 0.5f, 0.3f, 0.3f},
                      Chromaticities{"two equal primaries", 0.64f, 0.33f, 0.64f, 0.33f, 0.15f, 0.06f, 0.31f, 0.33f},
                      Chromaticities{"white with y = 0", 0.64f, 0.33f, 0.3f, 0.6f, 0.15f, 0.06f, 0.3f, 0.0f},
                      Chromaticities{"white on the red-green edge", 1.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.5f, 0.5f}),
    [](const auto& info) { return std::to_string(info.index); });

// ---- set-up without profile services

class MonitorSetup : public ContextTest {
 protected:
  void SetUp() override {
    ContextTest::SetUp();
    context.monitorManaged = 1;
  }
};

TEST_F(MonitorSetup, InstallsTheDefaultMonitor) {
  // Neither 0 nor 1, so the check below proves that the call wrote the flag.
  KaBool changed = 0xAA;
  EXPECT_EQ(KaSetupMonitor(&changed), 1);
  EXPECT_EQ(changed, 1);
  EXPECT_EQ(context.monitorReady, 1);
  ExpectXYZNear(context.rgbToXyzMatrix, 255, 255, 255, {95.05, 100.0, 108.91});
  // Already ready: the model did not change.
  EXPECT_EQ(KaSetupMonitor(&changed), 1);
  EXPECT_EQ(changed, 0);
}

TEST_F(MonitorSetup, SystemMonitorReReadsAndRefreshesTheAdaptation) {
  KaBool changed;
  KaSetupMonitor(&changed);
  context.white[0] += 1.0f;  // written directly: the switch is stale until the monitor is re-read
  ASSERT_EQ(context.adaptToMonitorWhite, 0);
  // Cleared so that the 1 expected below must come from KaSetSystemMonitor.
  context.buildTransforms = 0;
  EXPECT_EQ(KaSetSystemMonitor(), 1);
  EXPECT_EQ(context.buildTransforms, 1);
  EXPECT_EQ(context.monitorReady, 1);
  EXPECT_EQ(context.monitorProfile, 0u);
  EXPECT_EQ(context.adaptToMonitorWhite, 1);
}

TEST_F(MonitorSetup, ContextInitialisationSetsUpTheMonitor) {
  ASSERT_TRUE(KaInitContext("D65", "CIE1931", 7, true));
  EXPECT_EQ(context.monitorReady, 1);
  // The D65 white counts as the default monitor's white: no adaptation.
  EXPECT_EQ(context.adaptToMonitorWhite, 0);
  EXPECT_EQ(ToRgb(context.white), ToRgbWithoutVonKries(context.white));
  ASSERT_TRUE(KaInitContext("D50", "CIE1931", 7, true));
  EXPECT_EQ(context.adaptToMonitorWhite, 1);
  // With adaptation on, the D50 white is carried onto the monitor's own white and shows as full
  // 255s.
  EXPECT_EQ(ToRgb(context.white), (Rgb{255, 255, 255}));
}

}  // namespace
