// CIELAB against Little CMS, which works on the 0..1 XYZ scale.
#include <lcms2.h>

#include <gtest/gtest.h>

#include <string>

#include "colorimetry/white_context.h"
#include "tintex/tintex.h"

namespace {

// An absolute limit, applied to Lab units and to XYZ on the 0..100 scale.
constexpr double kTolerance = 1e-3;

// Fractions of the white per component: black, the linear branch, both sides
// of ε, mid tones, the white and above it.
const float kSteps[] = {0.0f, 0.004f, 0.00885f, 0.0089f, 0.05f, 0.2f, 0.5f, 0.9f, 1.0f, 1.05f};

// Runs each comparison once per white, giving both libraries the same reference so that
// differences can only come from the formulas.
class LcmsCrossCheckTest : public WhiteContextTest, public ::testing::WithParamInterface<White> {
 protected:
  // The order matters: the base class prepares the context, UseWhite changes its white, and only
  // then can the white be copied and scaled to a Y of 1.
  void SetUp() override {
    WhiteContextTest::SetUp();
    UseWhite(GetParam());
    lcmsWhite = {context.white[0] / 100.0, context.white[1] / 100.0, context.white[2] / 100.0};
  }

  cmsCIEXYZ lcmsWhite{};
};

INSTANTIATE_TEST_SUITE_P(Whites, LcmsCrossCheckTest, ::testing::Values(kD65, kD50),
                         [](const auto& info) { return std::string(info.param.name); });

// All combinations of the ten steps are tried, 1000 in total, so each component can fall on a
// different branch of the curve from the others.
TEST_P(LcmsCrossCheckTest, XYZToLab) {
  int count = 0;
  for (const float fx : kSteps) {
    for (const float fy : kSteps) {
      for (const float fz : kSteps) {
        const float xyz[3] = {context.white[0] * fx, context.white[1] * fy, context.white[2] * fz};
        float lab[3];
        KaXYZToLab(lab, xyz);
        const cmsCIEXYZ in = {xyz[0] / 100.0, xyz[1] / 100.0, xyz[2] / 100.0};
        cmsCIELab expected;
        cmsXYZ2Lab(&lcmsWhite, &expected, &in);
        SCOPED_TRACE(::testing::Message() << xyz[0] << " " << xyz[1] << " " << xyz[2]);
        EXPECT_NEAR(lab[0], expected.L, kTolerance);
        EXPECT_NEAR(lab[1], expected.a, kTolerance);
        EXPECT_NEAR(lab[2], expected.b, kTolerance);
        ++count;
      }
    }
  }
  EXPECT_EQ(count, 1000);
}

TEST_P(LcmsCrossCheckTest, LabToXYZ) {
  const float lightnesses[] = {0.0f, 2.0f, 7.9f, 8.1f, 20.0f, 50.0f, 75.0f, 100.0f, 105.0f};
  const float opponents[] = {-90.0f, -40.0f, -5.0f, 0.0f, 5.0f, 40.0f, 90.0f};
  for (const float l : lightnesses) {
    for (const float a : opponents) {
      for (const float b : opponents) {
        const float lab[3] = {l, a, b};
        float xyz[3];
        KaLabToXYZ(xyz, lab);
        const cmsCIELab in = {l, a, b};
        cmsCIEXYZ expected;
        cmsLab2XYZ(&lcmsWhite, &expected, &in);
        SCOPED_TRACE(::testing::Message() << l << " " << a << " " << b);
        EXPECT_NEAR(xyz[0], 100.0 * expected.X, kTolerance);
        EXPECT_NEAR(xyz[1], 100.0 * expected.Y, kTolerance);
        EXPECT_NEAR(xyz[2], 100.0 * expected.Z, kTolerance);
      }
    }
  }
}

}  // namespace
