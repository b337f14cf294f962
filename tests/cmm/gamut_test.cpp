// Gamut checks: through the destination's "gamt" table when it has one,
// lcms2's own check otherwise.
#include <gtest/gtest.h>

#include <cstring>

#include "kucmm_module.h"

namespace {

const char* const kCMYK = "/usr/share/color/icc/ghostscript/default_cmyk.icc";
const char* const kFogra = TINTEX_FIXTURES "/profiles/FOGRA39L_gamt.icc";

// A lut16 "gamt" table that knows nothing of the printer: every colour
// darker than about L 50 is out of gamut, every lighter one inside.
Bytes DarkIsOutOfGamut() {
  Bytes bytes = Lut16FromThree(1, 3);
  for (int point = 0; point < 27; ++point) PutBig16(bytes, point / 9 == 0 ? 65535 : 0);
  AppendIdentityTables(bytes, 1);
  return bytes;
}

std::vector<uint8_t> Check(HTRANSFORM transform, std::vector<COLOR> colors, bool* ok) {
  std::vector<uint8_t> results(colors.size(), 0x55);
  *ok = Module().checkColors(transform, colors.data(), static_cast<uint32_t>(colors.size()), kKuColorLab,
                             results.data()) != 0;
  return results;
}

struct GamutCase {
  const char* name;
  const char* path;
  bool darkIsOut;  // replace the profile's gamut by DarkIsOutOfGamut
  std::vector<COLOR> colors;
  std::vector<uint8_t> outside;  // nonzero: out of gamut
};

class KucmmGamut : public ::testing::TestWithParam<GamutCase> {};

TEST_P(KucmmGamut, OneResultPerColour) {
  const GamutCase& test = GetParam();
  auto printer = LoadProfile(test.path);
  ASSERT_NE(printer, nullptr);
  if (test.darkIsOut) printer->Add(KuSignature("gamt"), DarkIsOutOfGamut());
  auto lab = LutIdentity(KuSignature("Lab "));
  ScopedTransform transform(*lab, *printer, 1);
  ASSERT_TRUE(transform.valid());
  bool ok = false;
  const std::vector<uint8_t> results = Check(transform.handle, test.colors, &ok);
  ASSERT_TRUE(ok);
  ASSERT_EQ(results.size(), test.outside.size());
  for (size_t i = 0; i < results.size(); ++i) EXPECT_EQ(results[i] != 0, test.outside[i] != 0) << "colour " << i;
}

const COLOR kDarkGray = LabColor(30, 0, 0);
const COLOR kMidGray = LabColor(50, 0, 0);
const COLOR kLightGray = LabColor(70, 0, 0);
const COLOR kVividViolet = LabColor(70, 100, -100);
const COLOR kVividGreen = LabColor(60, -120, 100);

INSTANTIATE_TEST_SUITE_P(
    Profiles, KucmmGamut,
    ::testing::Values(
        // No "gamt": lcms2 decides.
        GamutCase{"Lcms", kCMYK, false, {kDarkGray, kMidGray, kLightGray, kVividViolet, kVividGreen}, {0, 0, 0, 1, 1}},
        // The table decides, even where lcms2 would answer otherwise.
        GamutCase{"Table", kCMYK, true, {kDarkGray, kLightGray, kVividViolet, kVividGreen}, {1, 0, 0, 0}},
        // A printer profile's own table (Argyll's).
        GamutCase{"Fogra", kFogra, false, {kMidGray, kLightGray, kVividViolet, kVividGreen}, {0, 0, 1, 1}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(KucmmGamut, AnUnreadableTableFailsTheCheckOnly) {
  auto printer = LoadProfile(kCMYK);
  ASSERT_NE(printer, nullptr);
  Bytes broken = DarkIsOutOfGamut();
  broken.resize(40);
  printer->Add(KuSignature("gamt"), broken);
  auto lab = LutIdentity(KuSignature("Lab "));
  ScopedTransform transform(*lab, *printer, 1);
  ASSERT_TRUE(transform.valid());
  bool ok = true;
  const std::vector<uint8_t> results = Check(transform.handle, {kMidGray}, &ok);
  EXPECT_FALSE(ok);
  EXPECT_EQ(results[0], 0x55);
  std::vector<COLOR> colors = {kMidGray};
  EXPECT_TRUE(Translate(transform.handle, colors, kKuColorLab, kKuColorCMYK));
}

// Found by fuzzing: a Lab profile whose "A2B0" is renamed can still be
// matched into, but lcms2 cannot check its gamut (it would crash on the first
// colour); the check fails instead.
TEST(KucmmGamut, AProfileLcmsCannotCheckFailsTheCheck) {
  auto profile = LoadProfile("/usr/share/color/icc/ghostscript/lab.icc");
  ASSERT_NE(profile, nullptr);
  profile->table[profile->Find(KuSignature("A2B0"))].signature = KuSignature("A1B0");
  auto lab = LutIdentity(KuSignature("Lab "));
  ScopedTransform transform(*lab, *profile, 0);
  ASSERT_TRUE(transform.valid());
  bool ok = true;
  const std::vector<uint8_t> results = Check(transform.handle, {kMidGray}, &ok);
  EXPECT_FALSE(ok);
  EXPECT_EQ(results[0], 0x55);
}

TEST(KucmmGamut, CheckRefusesAnotherInputType) {
  auto printer = LoadProfile(kCMYK);
  auto lab = LutIdentity(KuSignature("Lab "));
  ASSERT_NE(printer, nullptr);
  ScopedTransform transform(*lab, *printer, 1);
  ASSERT_TRUE(transform.valid());
  COLOR color = kMidGray;
  uint8_t result = 0x55;
  EXPECT_EQ(Module().checkColors(transform.handle, &color, 1, kKuColorXYZ, &result), 0);
  EXPECT_EQ(result, 0x55);
}

TEST(KucmmGamut, RgbTriplesOfAnRgbSource) {
  auto rgb = LoadProfile("/usr/share/color/argyll/ref/sRGB.icm");
  auto printer = LoadProfile(kCMYK);
  ASSERT_NE(rgb, nullptr);
  ASSERT_NE(printer, nullptr);
  ScopedTransform transform(*rgb, *printer, 1);
  ASSERT_TRUE(transform.valid());
  // Blue, green, red: a mid gray and the monitor's full blue.
  uint8_t triples[6] = {128, 128, 128, 255, 0, 0};
  uint8_t results[2] = {0x55, 0x55};
  ASSERT_NE(Module().checkColorsInGamut(transform.handle, triples, results, 2), 0);
  EXPECT_EQ(results[0], 0);
  EXPECT_NE(results[1], 0);

  auto lab = LutIdentity(KuSignature("Lab "));
  ScopedTransform fromLab(*lab, *printer, 1);
  ASSERT_TRUE(fromLab.valid());
  EXPECT_EQ(Module().checkColorsInGamut(fromLab.handle, triples, results, 2), 0);
}

}  // namespace
