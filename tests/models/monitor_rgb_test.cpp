/*
 * Checks the conversions between XYZ and device RGB on a monitor. The first group uses the
 * identity monitor, where each step of the matrix path shows directly: mixing with the white,
 * scaling, rounding and the curve lookup. The second group uses the default monitor and the
 * adaptation of the context white to the monitor white. The last group sets profile transform ids
 * by hand and checks the white scaling used there. Tests that change a white call
 * KaUpdateMonitorAdaptation afterwards, because the conversions rely on the flag it sets.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <limits>

#include "colorimetry/colorimetry.h"
#include "models/monitor.h"
#include "models/monitor_fixture.h"
#include "tintex/tintex.h"

namespace {

using Xyz = std::array<float, 3>;

// ---- the steps of the matrix path, on a monitor whose linear RGB is XYZ

struct StepCase {
  const char* what;
  Xyz xyz;
  Rgb expected;
};

// Each case gets a freshly set up identity context, so the input triple is also the linear RGB
// before any correction.
class MatrixPathSteps : public IdentityMonitorTest, public ::testing::WithParamInterface<StepCase> {};

TEST_P(MatrixPathSteps, GiveTheseDeviceValues) {
  EXPECT_EQ(ToRgbWithoutVonKries(GetParam().xyz.data()), GetParam().expected) << GetParam().what;
}

// The monitor white is (200, 200, 200) in linear RGB.
INSTANTIATE_TEST_SUITE_P(
    Monitor, MatrixPathSteps,
    ::testing::Values(
        StepCase{"254.4 rounds down, 254.5 up", {254.4f, 254.5f, 0.0f}, {254, 255, 0}},
        StepCase{"0.49 and 0.5", {0.49f, 0.5f, 1.0f}, {0, 1, 1}},
        // t = 200 / 250: red reaches 0 exactly, green and blue move by the same fraction.
        StepCase{"negative red mixed with the white", {-50.0f, 100.0f, 200.0f}, {0, 120, 200}},
        // t = min(200 / 300, 200 / 250): the most negative channel decides.
        StepCase{"two negative channels", {-100.0f, -50.0f, 100.0f}, {0, 33, 133}},
        StepCase{"over-bright scaled to 255", {510.0f, 255.0f, 102.0f}, {255, 128, 51}},
        StepCase{"255 exactly is not scaled", {255.0f, 100.2f, 0.0f}, {255, 100, 0}}),
    [](const auto& info) { return std::to_string(info.index); });

TEST_F(IdentityMonitorTest, DeviceValuesComeFromTheOutputCurves) {
  // Only the green curve is reversed: linear 10 reads entry 10, which holds 255 - 10 = 245. Red
  // and blue still read 10.
  for (int i = 0; i < 256; ++i) context.outputCurves[1][i] = static_cast<uint8_t>(255 - i);
  const Xyz xyz = {10.0f, 10.0f, 10.0f};
  EXPECT_EQ(ToRgbWithoutVonKries(xyz.data()), (Rgb{10, 245, 10}));
}

TEST_F(IdentityMonitorTest, NotANumberReadsTheFirstCurveEntry) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // With the red curve reversed, entry 0 holds 255, so reading it can be told from a plain 0.
  for (int i = 0; i < 256; ++i) context.outputCurves[0][i] = static_cast<uint8_t>(255 - i);
  // NaN in X reaches every channel through the matrix: each reads its curve's entry 0.
  const Xyz xyz = {nan, 10.0f, 10.0f};
  EXPECT_EQ(ToRgbWithoutVonKries(xyz.data()), (Rgb{255, 0, 0}));
}

TEST_F(IdentityMonitorTest, NegativeXYZFromTheMatrixBecomesZero) {
  context.rgbToXyzMatrix[1] = -1.0f;  // X = R - G
  // X becomes 40 - 100 = -60 and is raised to 0; Y and Z keep their values.
  const KaRGBColor rgb = {40, 100, 7};
  float xyz[3];
  KaRGBToXYZWithoutVonKries(xyz, &rgb);
  EXPECT_EQ(xyz[0], 0.0f);
  EXPECT_EQ(xyz[1], 100.0f);
  EXPECT_EQ(xyz[2], 7.0f);
}

TEST_F(IdentityMonitorTest, ComponentsAbove255CountAs255) {
  float clamped[3], limit[3];
  // Components are 16 bits wide but a curve has 256 entries, so a larger value must be limited
  // before it is used as an index.
  const KaRGBColor above = {256, 1000, 65535}, at = {255, 255, 255};
  KaRGBToXYZ(clamped, &above);
  KaRGBToXYZ(limit, &at);
  EXPECT_EQ(0, std::memcmp(clamped, limit, sizeof clamped));
  EXPECT_EQ(limit[0], 255.0f);
}

// ---- the default monitor

TEST_F(DefaultMonitorTest, WhiteBlackAndTwiceTheWhite) {
  const Xyz white = {context.monitorWhite[0], context.monitorWhite[1], context.monitorWhite[2]};
  const Xyz black = {0, 0, 0};
  const Xyz twice = {2 * white[0], 2 * white[1], 2 * white[2]};
  // With the flag set, ToRgb would scale X and Z first and the expected values below would not
  // apply.
  ASSERT_EQ(context.adaptToMonitorWhite, 0);
  EXPECT_EQ(ToRgb(white.data()), (Rgb{255, 255, 255}));
  EXPECT_EQ(ToRgb(black.data()), (Rgb{0, 0, 0}));
  // The linear values come out near 510 and are scaled down together until the largest is 255,
  // which gives white again.
  EXPECT_EQ(ToRgb(twice.data()), (Rgb{255, 255, 255}));
}

TEST_F(DefaultMonitorTest, NegativeRedIsPulledTowardTheWhite) {
  float xyz[3];
  // Building the XYZ from linear RGB makes the amount by which red is out of range known: -40.
  KaApplyMatrix3(context.rgbToXyzMatrix, -40, 180, 120, &xyz[0], &xyz[1], &xyz[2]);
  float w[3];
  KaXYZToRGBDouble(context.monitorWhite, &w[0], &w[1], &w[2]);
  // Moving red from -40 toward w[0], t is the share of the distance to the white that remains when
  // red reaches 0. With a white of 255, t = 255 / 295 = 0.864, and green goes from 180 to 255 - 75
  // * 0.864 = 190.2.
  const double t = w[0] / (w[0] + 40.0);
  // Adding 0.5 before the cast rounds to the nearest curve index for values that are not negative.
  const auto device = [&](int ch, double linear) { return context.outputCurves[ch][static_cast<int>(linear + 0.5)]; };
  EXPECT_EQ(ToRgb(xyz), (Rgb{0, device(1, w[1] - (w[1] - 180) * t), device(2, w[2] - (w[2] - 120) * t)}));
}

TEST_F(DefaultMonitorTest, ContextWhiteIsCarriedToTheMonitorWhite) {
  ASSERT_TRUE(KaSelectIlluminant("D50"));
  // The update compares the context white with the monitor white, so it has to follow the change
  // of illuminant.
  KaUpdateMonitorAdaptation();
  ASSERT_EQ(context.adaptToMonitorWhite, 1);
  const float* white = context.white;
  EXPECT_EQ(ToRgb(white), (Rgb{255, 255, 255}));
  // Unscaled, the D50 white is yellowish on this monitor.
  EXPECT_LT(ToRgbWithoutVonKries(white).b, 240);

  const KaRGBColor grey = {128, 128, 128};
  float plain[3], carried[3];
  KaRGBToXYZWithoutVonKries(plain, &grey);
  KaRGBToXYZ(carried, &grey);
  // X and Z are multiplied by the ratio of the context white to the monitor white. Y is not
  // touched, so it can be compared exactly.
  EXPECT_FLOAT_EQ(carried[0], white[0] * plain[0] / context.monitorWhite[0]);
  EXPECT_EQ(carried[1], plain[1]);
  EXPECT_FLOAT_EQ(carried[2], white[2] * plain[2] / context.monitorWhite[2]);
}

struct WhiteCase {
  float dx, dy, dz;
  bool same;
};

class SameWhite : public DefaultMonitorTest, public ::testing::WithParamInterface<WhiteCase> {};

TEST_P(SameWhite, DecidesTheAdaptation) {
  const WhiteCase& c = GetParam();
  context.white[0] = context.monitorWhite[0] + c.dx;
  context.white[1] = context.monitorWhite[1] + c.dy;
  context.white[2] = context.monitorWhite[2] + c.dz;
  EXPECT_EQ(KaSameWhite(context.white, context.monitorWhite), c.same);
  KaUpdateMonitorAdaptation();
  EXPECT_EQ(context.adaptToMonitorWhite != 0, !c.same);
}

// Differences of 0.15 in X and 0.1 in Z still count as the same white, while 0.3 in either one
// does not. Y takes no part: even 5 makes no difference.
INSTANTIATE_TEST_SUITE_P(Monitor, SameWhite,
                         ::testing::Values(WhiteCase{0.15f, 0, 0.1f, true}, WhiteCase{0.3f, 0, 0, false},
                                           WhiteCase{0, 0, -0.3f, false}, WhiteCase{0, 5.0f, 0, true}));

TEST_F(DefaultMonitorTest, AnUnmanagedMonitorIsNeverAdapted) {
  ASSERT_TRUE(KaSelectIlluminant("D50"));
  // The update reads this field, so it is cleared before the call; D50 alone would switch the
  // adaptation on.
  context.monitorManaged = 0;
  KaUpdateMonitorAdaptation();
  EXPECT_EQ(context.adaptToMonitorWhite, 0);
  EXPECT_EQ(ToRgb(context.white), ToRgbWithoutVonKries(context.white));
}

// ---- white scaling of the profile path (its transform ids are set by hand)

struct KindCase {
  // The kind is written to transformKind; whiteX and whiteZ are the X and Z of the white that the
  // scaling must use for it.
  uint32_t kind;
  double whiteX, whiteZ;
};

class ProfilePathWhite : public DefaultMonitorTest, public ::testing::WithParamInterface<KindCase> {
 protected:
  void SetUp() override {
    DefaultMonitorTest::SetUp();
    ASSERT_TRUE(KaSelectIlluminant("D50"));
    KaUpdateMonitorAdaptation();  // on, but the profile path takes precedence
    context.transformKind = GetParam().kind;
  }
};

TEST_P(ProfilePathWhite, ScalesToTheIdentitySpaceWhite) {
  // A nonzero id selects the profile path. Both conversions below run with it set, so they can
  // differ only by the white scaling.
  context.xyzToRgbTransform = 1;
  const Xyz xyz = {60.0f, 50.0f, 30.0f};
  const float* white = context.white;
  const Xyz scaled = {static_cast<float>(xyz[0] * GetParam().whiteX / white[0]), xyz[1],
                      static_cast<float>(xyz[2] * GetParam().whiteZ / white[2])};
  EXPECT_EQ(ToRgb(xyz.data()), ToRgbWithoutVonKries(scaled.data()));

  context.rgbToXyzTransform = 1;
  const KaRGBColor rgb = {200, 100, 50};
  float plain[3], carried[3];
  KaRGBToXYZWithoutVonKries(plain, &rgb);
  KaRGBToXYZ(carried, &rgb);
  // This direction is the inverse: divide by the white of the transform kind and multiply by the
  // context white, with Y left as it is.
  EXPECT_FLOAT_EQ(carried[0], static_cast<float>(white[0] * plain[0] / GetParam().whiteX));
  EXPECT_EQ(carried[1], plain[1]);
  EXPECT_FLOAT_EQ(carried[2], static_cast<float>(white[2] * plain[2] / GetParam().whiteZ));
}

TEST_P(ProfilePathWhite, NeedsAManagedMonitor) {
  context.xyzToRgbTransform = 1;
  context.monitorManaged = 0;
  // Clearing this flag as well keeps the monitor white scaling out, so the input must pass through
  // unscaled.
  context.adaptToMonitorWhite = 0;
  const Xyz xyz = {60.0f, 50.0f, 30.0f};
  EXPECT_EQ(ToRgb(xyz.data()), ToRgbWithoutVonKries(xyz.data()));
}

// Kind 0 shares the white of the second kind; the first kind has a white of its own.
INSTANTIATE_TEST_SUITE_P(Monitor, ProfilePathWhite,
                         ::testing::Values(KindCase{0x6D524742, 95.02414312566461, 108.73967061717137},
                                           KindCase{0x58595A20, 96.42, 82.49}, KindCase{0, 96.42, 82.49}));

TEST_F(DefaultMonitorTest, RGBToXYZOfWhiteAndBlack) {
  const KaRGBColor white = {255, 255, 255}, black = {0, 0, 0};
  float xyz[3];
  KaRGBToXYZ(xyz, &white);
  // This is the white of the default monitor, which differs slightly from the 95.02 and 108.74 of
  // the MetaRGB reference white.
  EXPECT_NEAR(xyz[0], 95.05, 0.01);
  EXPECT_NEAR(xyz[1], 100.0, 0.01);
  EXPECT_NEAR(xyz[2], 108.91, 0.01);
  KaRGBToXYZ(xyz, &black);
  EXPECT_EQ(xyz[0], 0.0f);
  EXPECT_EQ(xyz[1], 0.0f);
  EXPECT_EQ(xyz[2], 0.0f);
}

TEST_F(DefaultMonitorTest, LinearRGBIsUnclippedAndSkipsNullOutputs) {
  float xyz[3];
  KaApplyMatrix3(context.rgbToXyzMatrix, -40, 300, 120, &xyz[0], &xyz[1], &xyz[2]);
  float r = 0, b = 0;
  // Red has to come back as -40, not as 0. Green is computed for nobody, so its null pointer must
  // not be written through.
  KaXYZToRGBDouble(xyz, &r, nullptr, &b);
  EXPECT_NEAR(r, -40.0, 1e-3);
  EXPECT_NEAR(b, 120.0, 1e-3);
}

}  // namespace
