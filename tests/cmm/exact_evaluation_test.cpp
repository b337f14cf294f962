// The module's transforms give exactly what lcms2 gives evaluating the same
// pipeline without optimisation, word for word, for colours anywhere in the
// source space: curves and matrices, 16-bit tables of three inputs
// (trilinear and tetrahedral) and of four, connection-space conversions,
// tables that keep the channels apart, and the linear mRGB identity. The
// tests run once per evaluation path, forced by KUCMM_EVALUATION (plain, one
// colour at a time through the vector kernels, AVX2, AVX-512); calls of every
// length from 1 up meet the blocks and the colours left after them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>

#include "kucmm_module.h"
#include "lcms_reference.h"

namespace {

const std::string kPrinters[] = {"/usr/share/color/icc/ghostscript/default_cmyk.icc",
                                 std::string(TINTEX_FIXTURES) + "/profiles/FOGRA39L_gamt.icc"};
const std::string kMonitors[] = {"/usr/share/color/argyll/ref/sRGB.icm",
                                  "/usr/share/color/argyll/ref/ClayRGB1998.icm",
                                  std::string(TINTEX_FIXTURES) + "/profiles/sRGB_lut.icc"};

// A path this CPU cannot run would silently be another: skip it instead.
bool ForcedPathRuns() {
  const char* forced = std::getenv("KUCMM_EVALUATION");
  if (forced == nullptr || std::strcmp(forced, "plain") == 0) return true;
#if defined(__x86_64__)
  if (std::strcmp(forced, "one") == 0 || std::strcmp(forced, "avx2") == 0) return __builtin_cpu_supports("avx2");
  if (std::strcmp(forced, "avx512") == 0) return __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx2");
#endif
  return false;
}

class KucmmExact : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!ForcedPathRuns()) GTEST_SKIP() << "this CPU cannot run " << std::getenv("KUCMM_EVALUATION");
  }
};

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
    for (int c = 0; c < channels; ++c) KuSetColorWord(&color, c, (corner >> c & 1) != 0 ? (lab ? 0xFF00 : 0xFFFF) : 0);
    colors.push_back(color);
  }
  std::mt19937 random(1998);
  std::uniform_int_distribution<int> word(0, 65535);
  std::uniform_int_distribution<int> high(0, 255);
  while (colors.size() < 4096) {
    COLOR color{};
    for (int c = 0; c < channels; ++c)
      KuSetColorWord(&color, c, static_cast<uint16_t>(lab ? high(random) * 256 : word(random)));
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
  // Calls of 1, 2, 3, ... colours.
  size_t piece = 1;
  for (size_t at = 0; at < colors.size(); at += piece, ++piece) {
    const auto count = static_cast<uint32_t>(std::min(piece, colors.size() - at));
    ASSERT_NE(Module().translateColors(transform.handle, &colors[at], count, source.type, &colors[at],
                                       destination.type),
              0);
  }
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

class KucmmExactPrinter : public KucmmExact, public ::testing::WithParamInterface<std::tuple<std::string, uint32_t>> {};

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

class KucmmExactMonitor : public KucmmExact, public ::testing::WithParamInterface<std::string> {};

TEST_P(KucmmExactMonitor, XYZAndLabIdentitiesEachWay) {
  Side monitor = FileSide(GetParam(), kKuColorRGB, TYPE_RGB_16);
  Side xyz = IdentitySide(KuSignature("XYZ "), kKuColorXYZ, TYPE_XYZ_16);
  Side lab = IdentitySide(KuSignature("Lab "), kKuColorLab, TYPE_LabV2_16);
  ExpectExact(monitor, xyz, 0);
  ExpectExact(xyz, monitor, 0);
  ExpectExact(monitor, lab, 0);
  ExpectExact(lab, monitor, 0);
}

INSTANTIATE_TEST_SUITE_P(Profiles, KucmmExactMonitor, ::testing::ValuesIn(kMonitors));

// Linear RGB: lcms2 itself keeps such a transform unoptimised; the module
// compiles it like any other.
TEST_F(KucmmExact, MRGBIdentityToTheXYZIdentityEachWayAndToAPrinter) {
  Side mrgb{MRGBIdentity(), LcmsMRGBProfile(), kKuColorMRGB, TYPE_RGB_16};
  Side xyz = IdentitySide(KuSignature("XYZ "), kKuColorXYZ, TYPE_XYZ_16);
  Side printer = FileSide("/usr/share/color/icc/ghostscript/default_cmyk.icc", kKuColorCMYK, TYPE_CMYK_16);
  ExpectExact(mrgb, xyz, 0);
  ExpectExact(xyz, mrgb, 0);
  ExpectExact(mrgb, printer, 0);
}

}  // namespace
