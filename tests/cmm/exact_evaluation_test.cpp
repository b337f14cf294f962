// The module's transforms give exactly what lcms2 gives evaluating the same
// pipeline without optimisation, word for word, for colours anywhere in the
// source space: curves and matrices, 16-bit tables of three and four
// inputs, connection-space conversions, and tables that keep the channels
// apart.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "kucmm_module.h"
#include "lcms_reference.h"

namespace {

const std::string kPrinters[] = {"/usr/share/color/icc/ghostscript/default_cmyk.icc",
                                 std::string(TINTEX_FIXTURES) + "/profiles/FOGRA39L_gamt.icc"};
const char* const kMonitors[] = {"/usr/share/color/argyll/ref/sRGB.icm", "/usr/share/color/argyll/ref/ClayRGB1998.icm"};

struct Side {
  std::unique_ptr<TestRecord> record;
  LcmsProfile lcms;
  COLORTYPE type;
  cmsUInt32Number format;
};

Side FileSide(const std::string& path, COLORTYPE type, cmsUInt32Number format) {
  return {LoadProfile(path), OpenLcmsProfile(path), type, format};
}

// The library's identity, and lcms2 reading the same bytes.
Side IdentitySide(uint32_t space, COLORTYPE type, cmsUInt32Number format) {
  Side side{LutIdentity(space), nullptr, type, format};
  const Bytes bytes = IccBytes(*side.record);
  side.lcms.reset(cmsOpenProfileFromMem(bytes.data(), static_cast<cmsUInt32Number>(bytes.size())));
  return side;
}

// Colours spread over the whole space, the corners among them. Lab words are
// multiples of 256, which both encodings of Lab hold exactly.
std::vector<COLOR> Colors(int channels, bool lab) {
  std::vector<COLOR> colors;
  for (int corner = 0; corner < 1 << channels; ++corner) {
    COLOR color{};
    for (int c = 0; c < channels; ++c) color.words[c] = (corner >> c & 1) != 0 ? (lab ? 0xFF00 : 0xFFFF) : 0;
    colors.push_back(color);
  }
  std::mt19937 random(1998);
  std::uniform_int_distribution<int> word(0, 65535);
  std::uniform_int_distribution<int> high(0, 255);
  while (colors.size() < 4096) {
    COLOR color{};
    for (int c = 0; c < channels; ++c) color.words[c] = static_cast<uint16_t>(lab ? high(random) * 256 : word(random));
    colors.push_back(color);
  }
  return colors;
}

void ExpectExact(Side& source, Side& destination, uint32_t intent) {
  ASSERT_NE(source.record, nullptr);
  ASSERT_NE(source.lcms, nullptr);
  ASSERT_NE(destination.record, nullptr);
  ASSERT_NE(destination.lcms, nullptr);
  const int inChannels = static_cast<int>(T_CHANNELS(source.format));
  const int outChannels = static_cast<int>(T_CHANNELS(destination.format));
  ScopedTransform transform(*source.record, *destination.record, intent);
  ASSERT_TRUE(transform.valid());
  const LcmsTransform reference =
      LcmsTransform(cmsCreateTransform(source.lcms.get(), source.format, destination.lcms.get(), destination.format,
                                       intent, cmsFLAGS_NOOPTIMIZE | cmsFLAGS_NOCACHE));
  ASSERT_NE(reference, nullptr);

  std::vector<COLOR> colors = Colors(inChannels, source.type == kKuColorLab);
  const std::vector<uint16_t> input = Words(colors, inChannels);
  std::vector<uint16_t> expected(colors.size() * outChannels);
  cmsDoTransform(reference.get(), input.data(), expected.data(), static_cast<cmsUInt32Number>(colors.size()));
  ASSERT_TRUE(Translate(transform.handle, colors, source.type, destination.type));
  const std::vector<uint16_t> output = Words(colors, outChannels);
  int mismatches = 0;
  for (size_t i = 0; i < output.size(); ++i) {
    if (output[i] == expected[i]) continue;
    if (mismatches++ == 0) {
      ADD_FAILURE() << "colour " << i / outChannels << " channel " << i % outChannels << ": " << output[i]
                    << " instead of " << expected[i];
    }
  }
  EXPECT_EQ(mismatches, 0);
}

class KucmmExactPrinter : public ::testing::TestWithParam<std::tuple<std::string, uint32_t>> {};

TEST_P(KucmmExactPrinter, LabAndXYZIdentitiesEachWay) {
  const auto& [path, intent] = GetParam();
  for (const bool lab : {true, false}) {
    SCOPED_TRACE(lab ? "Lab" : "XYZ");
    Side identity = lab ? IdentitySide(KuSignature("Lab "), kKuColorLab, TYPE_LabV2_16)
                        : IdentitySide(KuSignature("XYZ "), kKuColorXYZ, TYPE_XYZ_16);
    Side printer = FileSide(path, kKuColorCMYK, TYPE_CMYK_16);
    ExpectExact(identity, printer, intent);
    ExpectExact(printer, identity, intent);
  }
}

INSTANTIATE_TEST_SUITE_P(Profiles, KucmmExactPrinter,
                         ::testing::Combine(::testing::ValuesIn(kPrinters), ::testing::Values(0u, 3u)));

class KucmmExactMonitor : public ::testing::TestWithParam<const char*> {};

TEST_P(KucmmExactMonitor, XYZIdentityEachWay) {
  Side monitor = FileSide(GetParam(), kKuColorRGB, TYPE_RGB_16);
  Side xyz = IdentitySide(KuSignature("XYZ "), kKuColorXYZ, TYPE_XYZ_16);
  ExpectExact(monitor, xyz, 0);
  ExpectExact(xyz, monitor, 0);
}

INSTANTIATE_TEST_SUITE_P(Profiles, KucmmExactMonitor, ::testing::ValuesIn(kMonitors));

}  // namespace
