#include <gtest/gtest.h>

#include <array>
#include <cmath>

#include "colorimetry/context_fixture.h"
#include "density/density.h"
#include "tintex/tintex.h"

namespace {

using SimpleEntryPoints = ContextTest;

// The entry points keep their illuminant between calls, so one test walks the sequence.
TEST_F(SimpleEntryPoints, IlluminantCodesSelectTheirIlluminant) {
  float white[32];
  for (float& sample : white) sample = 1.0f;
  float xyz[3];

  // No file for "A": the context's own illuminant stays in force.
  EXPECT_EQ(PwSpectrumToXYZ(white, xyz, 1), 0);
  EXPECT_NEAR(xyz[0], 95.02414f, 1e-3);
  EXPECT_NEAR(xyz[2], 108.73967f, 1e-3);

  // D50 integrates with the stored D50 weights, whose sums lie within 0.01 of its white.
  EXPECT_EQ(PwSpectrumToXYZ(white, xyz, 3), 0);
  EXPECT_NEAR(xyz[0], 96.422f, 0.01);
  EXPECT_NEAR(xyz[1], 100.0f, 0.01);
  EXPECT_NEAR(xyz[2], 82.521f, 0.01);

  // The illuminant changes for everybody, but the tag is left as it was.
  const float d65White[3] = {95.02414f, 100.0f, 108.73967f};
  float lab[3];
  EXPECT_EQ(PwXYZToLab(d65White, lab, 5), 0);
  EXPECT_NEAR(lab[0], 100.0f, 1e-3);
  EXPECT_NEAR(lab[1], 0.0f, 1e-3);
  EXPECT_NEAR(lab[2], 0.0f, 1e-3);
  char tag[32];
  KaGetIlluminantTag(tag);
  EXPECT_STREQ(tag, "D65");
  KaXYZToLab(lab, d65White);
  EXPECT_NEAR(lab[1], 0.0f, 1e-3);

  // An unknown code keeps the last illuminant: D65 here.
  EXPECT_EQ(PwSpectrumToXYZ(white, xyz, 42), 0);
  EXPECT_NEAR(xyz[2], 108.73967f, 1e-3);

  float xyy[3];
  EXPECT_EQ(PwXYZToxyY(d65White, xyy), 0);
  EXPECT_NEAR(xyy[0] + xyy[1], (95.02414f + 100.0f) / (95.02414f + 100.0f + 108.73967f), 1e-6);
}

TEST_F(SimpleEntryPoints, StatusCodesChooseTheFilter) {
  ASSERT_TRUE(KaDensitySetup(true));
  float spectrum[32];
  for (int i = 0; i < 32; ++i) spectrum[i] = 0.05f + 0.9f * static_cast<float>(i) / 31.0f;

  auto densities = [&](int32_t status) {
    std::array<float, 4> result{};
    EXPECT_EQ(PwSpectrumToDensity(spectrum, result.data(), status), 0);
    return result;
  };
  auto expected = [&](uint32_t tag) {
    std::array<float, 4> result{};
    const KaDensityFilter* filter = KaDensityFindFilterByTag(tag);
    for (uint16_t c = 0; c < 4; ++c)
      result[c] = KaDensityReflectanceToDensity(KaDensityGetReflectance(filter, spectrum, c));
    return result;
  };
  EXPECT_EQ(densities(1), expected(0x4446534D));  // Status M
  EXPECT_EQ(densities(2), expected(0x44465345));  // Status E
  EXPECT_EQ(densities(3), expected(0x44465341));  // Status A
  EXPECT_EQ(densities(0), expected(0x44465354));  // Status T
  EXPECT_EQ(densities(7), expected(0x44465354));
  EXPECT_NE(densities(2), densities(0));
  KaDensityRelease();
}

}  // namespace
