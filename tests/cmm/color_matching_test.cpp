// Colour matching through the module against lcms2 used directly on the same
// profile files: printer profiles with the Lab identity, a monitor profile with
// the XYZ and mRGB identities.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "kucmm_module.h"
#include "lcms_reference.h"

namespace {

const char* const kSRGB = "/usr/share/color/argyll/ref/sRGB.icm";

std::vector<COLOR> LabGrid() {
  std::vector<COLOR> colors;
  for (const int k : {0, 26, 64, 102, 140, 179, 217, 255}) {  // L = 100·k/255
    for (const double a : {-100.0, -60.0, -25.0, 0.0, 25.0, 60.0, 100.0}) {
      for (const double b : {-100.0, -60.0, -25.0, 0.0, 25.0, 60.0, 100.0}) {
        COLOR color = LabColor(0, a, b);
        KuSetColorWord(&color, 0, static_cast<uint16_t>(k * 256));
        colors.push_back(color);
      }
    }
  }
  return colors;
}

// Largest difference of a channel word between two translations.
int MaxDifference(const std::vector<uint16_t>& a, const std::vector<uint16_t>& b) {
  EXPECT_EQ(a.size(), b.size());
  int worst = 0;
  for (size_t i = 0; i < a.size() && i < b.size(); ++i) worst = std::max(worst, std::abs(int{a[i]} - int{b[i]}));
  return worst;
}

std::vector<uint16_t> Reference(cmsHTRANSFORM transform, const std::vector<uint16_t>& input, size_t count,
                                int outChannels) {
  std::vector<uint16_t> output(count * outChannels);
  cmsDoTransform(transform, input.data(), output.data(), static_cast<cmsUInt32Number>(count));
  return output;
}

struct Printer {
  const char* path;
  uint32_t intent;
};

class KucmmPrinter : public ::testing::TestWithParam<Printer> {};

// lcms2's own version 2 Lab profile is the reference. Inside a 16-bit
// transform lcms2 holds Lab in the version 4 encoding (L 0..0xFFFF); the grid's
// L words are multiples of 256, which that encoding holds exactly, so both
// sides see the same colours.
TEST_P(KucmmPrinter, LabIdentityToCmykAndBackAgreesWithLcms) {
  const Printer& printer = GetParam();
  auto cmyk = LoadProfile(printer.path);
  auto lab = LutIdentity(KuSignature("Lab "));
  ASSERT_NE(cmyk, nullptr);
  const LcmsProfile file = OpenLcmsProfile(printer.path);
  const LcmsProfile labReference(cmsCreateLab2Profile(nullptr));
  ASSERT_NE(file, nullptr);
  // The identity's white point as stored, for the absolute intent.
  const cmsCIEXYZ white{63190 / 65536.0, 1.0, 54061 / 65536.0};
  ASSERT_TRUE(cmsWriteTag(labReference.get(), cmsSigMediaWhitePointTag, &white));

  ScopedTransform forward(*lab, *cmyk, printer.intent);
  ScopedTransform backward(*cmyk, *lab, printer.intent);
  ASSERT_TRUE(forward.valid());
  ASSERT_TRUE(backward.valid());

  std::vector<COLOR> colors = LabGrid();
  const std::vector<uint16_t> labWords = Words(colors, 3);
  ASSERT_TRUE(Translate(forward.handle, colors, kKuColorLab, kKuColorCMYK));
  const LcmsTransform toCmyk =
      LcmsTransformOf(labReference.get(), TYPE_LabV2_16, file.get(), TYPE_CMYK_16, printer.intent);
  EXPECT_LE(MaxDifference(Words(colors, 4), Reference(toCmyk.get(), labWords, colors.size(), 4)), 1);

  std::vector<COLOR> inks = DeviceGrid(4, {0, 16384, 32768, 49152, 65535});
  const std::vector<uint16_t> inkWords = Words(inks, 4);
  ASSERT_TRUE(Translate(backward.handle, inks, kKuColorCMYK, kKuColorLab));
  const LcmsTransform toLab =
      LcmsTransformOf(file.get(), TYPE_CMYK_16, labReference.get(), TYPE_LabV2_16, printer.intent);
  EXPECT_LE(MaxDifference(Words(inks, 3), Reference(toLab.get(), inkWords, inks.size(), 3)), 1);
}

// Ghostscript's version 2 profile on Lab, and its version 4 one on XYZ.
INSTANTIATE_TEST_SUITE_P(Profiles, KucmmPrinter,
                         ::testing::Values(Printer{"/usr/share/color/icc/ghostscript/default_cmyk.icc", 0},
                                           Printer{"/usr/share/color/icc/ghostscript/default_cmyk.icc", 1},
                                           Printer{"/usr/share/color/icc/ghostscript/default_cmyk.icc", 2},
                                           Printer{"/usr/share/color/icc/ghostscript/default_cmyk.icc", 3},
                                           Printer{"/usr/share/color/icc/ghostscript/ps_cmyk.icc", 0},
                                           Printer{"/usr/share/color/icc/ghostscript/ps_cmyk.icc", 1}));

// Bytes as the library widens them (v · 257), white last.
std::vector<uint16_t> RGBLevels() {
  std::vector<uint16_t> levels;
  for (const int v : {0, 20, 51, 102, 153, 204, 255}) levels.push_back(static_cast<uint16_t>(v * 257));
  return levels;
}

TEST(KucmmMonitor, XYZIdentityToSRGBAndBackAgreesWithLcms) {
  auto rgb = LoadProfile(kSRGB);
  auto xyz = LutIdentity(KuSignature("XYZ "));
  ASSERT_NE(rgb, nullptr);
  const LcmsProfile file = OpenLcmsProfile(kSRGB);
  const LcmsProfile xyzReference(cmsCreateXYZProfile());
  ScopedTransform toXYZ(*rgb, *xyz);
  ScopedTransform toRGB(*xyz, *rgb);
  ASSERT_TRUE(toXYZ.valid());
  ASSERT_TRUE(toRGB.valid());

  std::vector<COLOR> colors = DeviceGrid(3, RGBLevels());
  const std::vector<uint16_t> rgbWords = Words(colors, 3);
  ASSERT_TRUE(Translate(toXYZ.handle, colors, kKuColorRGB, kKuColorXYZ));
  const LcmsTransform reference = LcmsTransformOf(file.get(), TYPE_RGB_16, xyzReference.get(), TYPE_XYZ_16, 0);
  const std::vector<uint16_t> xyzWords = Words(colors, 3);
  EXPECT_LE(MaxDifference(xyzWords, Reference(reference.get(), rgbWords, colors.size(), 3)), 1);
  // White is the connection space's D50 in 1.15 fixed point (0x8000 is 1.0).
  EXPECT_NEAR(KuGetColorWord(&colors.back(), 1), 32768, 2);

  ASSERT_TRUE(Translate(toRGB.handle, colors, kKuColorXYZ, kKuColorRGB));
  const LcmsTransform back = LcmsTransformOf(xyzReference.get(), TYPE_XYZ_16, file.get(), TYPE_RGB_16, 0);
  EXPECT_LE(MaxDifference(Words(colors, 3), Reference(back.get(), xyzWords, colors.size(), 3)), 1);
}

// The mRGB identity's own arithmetic: linear words (value × 256) on the
// monitor model's matrices, its D65 white carried to the connection space's
// D50 by Bradford adaptation.
constexpr double kXYZToMRGB[3][3] = {
    {4.266987257957016, -0.9619543062398415, -0.4990945529215204},
    {-1.7100852643549407, 3.8798215830816667, 0.27144857476077416},
    {0.314347380387774, -0.18881176677461045, 2.243988645794032},
};
const cmsCIEXYZ kD65{0.9502414312566461, 1.0, 1.0873967061717137};

// Reference arithmetic of the mRGB identity in double precision, on lcms2's
// Bradford adaptation and floating-point transforms.
struct MRGBReference {
  MRGBReference()
      : file(OpenLcmsProfile(kSRGB)),
        xyz(cmsCreateXYZProfile()),
        toXYZ(LcmsTransformOf(file.get(), TYPE_RGB_DBL, xyz.get(), TYPE_XYZ_DBL, 0)),
        toRGB(LcmsTransformOf(xyz.get(), TYPE_XYZ_DBL, file.get(), TYPE_RGB_DBL, 0)) {}

  // Monitor words to mRGB words, rounded.
  COLOR ToMRGB(const COLOR& device) const {
    const double rgb[3] = {KuGetColorWord(&device, 0) / 65535.0, KuGetColorWord(&device, 1) / 65535.0,
                           KuGetColorWord(&device, 2) / 65535.0};
    cmsCIEXYZ d50, d65;
    cmsDoTransform(toXYZ.get(), rgb, &d50, 1);
    cmsAdaptToIlluminant(&d65, cmsD50_XYZ(), &kD65, &d50);
    const double xyz[3] = {d65.X * 100, d65.Y * 100, d65.Z * 100};
    COLOR mrgb{};
    for (int channel = 0; channel < 3; ++channel) {
      double linear = 0;
      for (int column = 0; column < 3; ++column) linear += kXYZToMRGB[channel][column] * xyz[column];
      KuSetColorWord(&mrgb, channel, static_cast<uint16_t>(std::clamp(std::round(linear * 256), 0.0, 65535.0)));
    }
    return mrgb;
  }
  COLOR ToRGB(const COLOR& mrgb) const {
    double xyz[3] = {0, 0, 0};
    for (int row = 0; row < 3; ++row) {
      for (int column = 0; column < 3; ++column)
        xyz[row] += kMRGBToXYZ[row][column] * KuGetColorWord(&mrgb, column) / 256;
    }
    const cmsCIEXYZ d65{xyz[0] / 100, xyz[1] / 100, xyz[2] / 100};
    cmsCIEXYZ d50;
    cmsAdaptToIlluminant(&d50, &kD65, cmsD50_XYZ(), &d65);
    double rgb[3];
    cmsDoTransform(toRGB.get(), &d50, rgb, 1);
    COLOR device{};
    for (int channel = 0; channel < 3; ++channel) {
      KuSetColorWord(&device, channel,
                     static_cast<uint16_t>(std::clamp(std::round(rgb[channel] * 65535), 0.0, 65535.0)));
    }
    return device;
  }

  LcmsProfile file;
  LcmsProfile xyz;
  LcmsTransform toXYZ;
  LcmsTransform toRGB;
};

TEST(KucmmMonitor, MRGBIdentityToSRGBAndBackFollowsTheMonitorMatrices) {
  auto rgb = LoadProfile(kSRGB);
  auto mrgb = MRGBIdentity();
  ASSERT_NE(rgb, nullptr);
  ScopedTransform toMRGB(*rgb, *mrgb);
  ScopedTransform toRGB(*mrgb, *rgb);
  ASSERT_TRUE(toMRGB.valid());
  ASSERT_TRUE(toRGB.valid());
  const MRGBReference reference;

  const std::vector<COLOR> device = DeviceGrid(3, RGBLevels());
  std::vector<COLOR> colors = device;
  ASSERT_TRUE(Translate(toMRGB.handle, colors, kKuColorRGB, kKuColorMRGB));
  for (size_t i = 0; i < colors.size(); ++i) {
    const COLOR expected = reference.ToMRGB(device[i]);
    for (int channel = 0; channel < 3; ++channel) {
      EXPECT_NEAR(KuGetColorWord(&colors[i], channel), KuGetColorWord(&expected, channel), 1)
          << "colour " << i << " channel " << channel;
    }
  }
  // Monitor white is linear 255 on every channel.
  for (int channel = 0; channel < 3; ++channel) EXPECT_NEAR(KuGetColorWord(&colors.back(), channel), 65280, 2);

  const std::vector<COLOR> linear = colors;
  ASSERT_TRUE(Translate(toRGB.handle, colors, kKuColorMRGB, kKuColorRGB));
  for (size_t i = 0; i < colors.size(); ++i) {
    const COLOR expected = reference.ToRGB(linear[i]);
    for (int channel = 0; channel < 3; ++channel) {
      // The monitor's curves are tables, evaluated at 16-bit steps of their
      // input; where they are steep, one step moves the result a few units.
      EXPECT_NEAR(KuGetColorWord(&colors[i], channel), KuGetColorWord(&expected, channel), 4)
          << "colour " << i << " channel " << channel;
      // The library reads the high byte: the monitor's bytes come back.
      EXPECT_NEAR(KuGetColorWord(&colors[i], channel) >> 8, KuGetColorWord(&device[i], channel) >> 8, 1);
    }
  }
}

TEST(KucmmTranslation, WritesWholeColorsInPlaceOrIntoAnotherArray) {
  auto cmyk = LoadProfile("/usr/share/color/icc/ghostscript/default_cmyk.icc");
  auto lab = LutIdentity(KuSignature("Lab "));
  ASSERT_NE(cmyk, nullptr);
  ScopedTransform transform(*cmyk, *lab);
  ASSERT_TRUE(transform.valid());
  COLOR ink{};
  KuSetColorWord(&ink, 0, 0x4000);
  KuSetColorWord(&ink, 3, 0x8000);  // K: not a channel of the Lab result
  std::vector<COLOR> inPlace = {ink};
  ASSERT_TRUE(Translate(transform.handle, inPlace, kKuColorCMYK, kKuColorLab));
  COLOR separate{};
  std::memset(&separate, 0xAB, sizeof separate);
  ASSERT_NE(Module().translateColors(transform.handle, &ink, 1, kKuColorCMYK, &separate, kKuColorLab), 0);
  EXPECT_EQ(std::memcmp(&inPlace[0], &separate, sizeof separate), 0);
  EXPECT_EQ(KuGetColorWord(&separate, 3), 0);
  EXPECT_EQ(KuGetColorWord(&ink, 3), 0x8000);  // a separate input is left alone
  EXPECT_GT(KuGetColorWord(&separate, 0), 0);
}

TEST(KucmmTranslation, RefusesTypesThatAreNotThoseOfTheProfiles) {
  auto cmyk = LoadProfile("/usr/share/color/icc/ghostscript/default_cmyk.icc");
  auto lab = LutIdentity(KuSignature("Lab "));
  ASSERT_NE(cmyk, nullptr);
  ScopedTransform transform(*lab, *cmyk);
  ASSERT_TRUE(transform.valid());
  const COLOR gray = LabColor(50, 0, 0);
  for (const auto& [in, out] : {std::pair<COLORTYPE, COLORTYPE>{kKuColorXYZ, kKuColorCMYK},
                                {kKuColorLab, kKuColorRGB},
                                {kKuColorCMYK, kKuColorLab}}) {
    std::vector<COLOR> colors = {gray};
    EXPECT_FALSE(Translate(transform.handle, colors, in, out)) << in << " " << out;
    EXPECT_EQ(std::memcmp(&colors[0], &gray, sizeof gray), 0);
  }
  EXPECT_NE(Module().translateColors(transform.handle, nullptr, 0, kKuColorLab, nullptr, kKuColorCMYK), 0);
  EXPECT_EQ(Module().translateColors(transform.handle, nullptr, 1, kKuColorLab, nullptr, kKuColorCMYK), 0);
}

}  // namespace
