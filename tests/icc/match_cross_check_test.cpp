// The profile API's transforms through the real colour-matching module,
// against lcms2 used directly on the same profiles: the identity spaces with
// printer and monitor profiles, and the gamut check against the profile's own
// "gamt" table.
#include <gtest/gtest.h>
#include <lcms2.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "cmm/lcms_reference.h"
#include "icc/profile_record.h"
#include "models/monitor.h"
#include "platform/platform.h"
#include "platform/test_hooks.h"
#include "real_module.h"
#include "tintex/profile.h"

namespace {

constexpr const char* kSwopCMYK = "/usr/share/color/icc/ghostscript/default_cmyk.icc";
const std::string kFogra = std::string(TINTEX_FIXTURE_PROFILES) + "/FOGRA39L_gamt.icc";
const std::string kMonitors[] = {"/usr/share/color/argyll/ref/sRGB.icm", "/usr/share/color/argyll/ref/ClayRGB1998.icm",
                                 "/usr/share/color/argyll/ref/ProPhotoLin.icm"};

// The spaces on each side. lcms2 takes every colour as the numbers its words
// stand for, in double precision: its mixed transforms (numbers on one side,
// words on the other) round the numbers to words on the way in, and its
// reader of version 2 Lab words is wrong (see below).
enum class Space { kLab, kXYZ, kMRGB, kRGB, kCMYK };

struct Endpoint {
  Space space;
  std::string path;  // empty for the identity spaces
};

int Channels(Space space) { return space == Space::kCMYK ? 4 : 3; }

cmsUInt32Number LcmsFormat(Space space) {
  switch (space) {
    case Space::kLab:
      return TYPE_Lab_DBL;
    case Space::kXYZ:
      return TYPE_XYZ_DBL;
    case Space::kMRGB:
    case Space::kRGB:
      return TYPE_RGB_DBL;
    case Space::kCMYK:
      return TYPE_CMYK_DBL;
  }
  return 0;
}

// Word w of channel c as the number lcms2 takes: ICC version 2 Lab (L·652.8,
// (a + 128)·256), XYZ 1.15 (1.0 at 0x8000), mRGB (linear 0..255 times 256,
// so 1.0 at 65280), RGB 0..1 and CMYK 0..100 percent on the full word.
double Scale(Space space, int channel) {
  switch (space) {
    case Space::kLab:
      return channel == 0 ? 652.8 : 256.0;
    case Space::kXYZ:
      return 32768.0;
    case Space::kMRGB:
      return 65280.0;
    case Space::kRGB:
      return 65535.0;
    case Space::kCMYK:
      return 655.35;
  }
  return 1;
}

double Offset(Space space, int channel) { return space == Space::kLab && channel > 0 ? 128.0 : 0.0; }

double WordToNumber(Space space, int channel, uint16_t word) {
  return word / Scale(space, channel) - Offset(space, channel);
}

uint16_t NumberToWord(Space space, int channel, double value) {
  const long word = std::lround((value + Offset(space, channel)) * Scale(space, channel));
  return static_cast<uint16_t>(std::clamp(word, 0L, 65535L));
}

// The colours through lcms2, as COLOR words of the destination.
std::vector<COLOR> LcmsTranslate(cmsHTRANSFORM transform, Space from, Space to, const std::vector<COLOR>& colors) {
  const size_t count = colors.size();
  std::vector<double> numbers;
  for (const COLOR& color : colors) {
    for (int c = 0; c < Channels(from); ++c) numbers.push_back(WordToNumber(from, c, KuGetColorWord(&color, c)));
  }
  std::vector<double> out(count * Channels(to));
  cmsDoTransform(transform, numbers.data(), out.data(), static_cast<cmsUInt32Number>(count));
  std::vector<COLOR> words(count);
  for (size_t i = 0; i < count; ++i) {
    for (int c = 0; c < Channels(to); ++c) KuSetColorWord(&words[i], c, NumberToWord(to, c, out[i * Channels(to) + c]));
  }
  return words;
}

// The library's mRGB space for lcms2: linear RGB on the monitor model's
// primaries, white the sum of its columns.
LcmsProfile LcmsMRGB() {
  const auto chromaticity = [](double x, double y, double z) { return cmsCIExyY{x / (x + y + z), y / (x + y + z), 1}; };
  const double* m = kXYZFromMRGB;
  const cmsCIExyY white = chromaticity(m[0] + m[1] + m[2], m[3] + m[4] + m[5], m[6] + m[7] + m[8]);
  const cmsCIExyYTRIPLE primaries{chromaticity(m[0], m[3], m[6]), chromaticity(m[1], m[4], m[7]),
                                  chromaticity(m[2], m[5], m[8])};
  cmsToneCurve* linear = cmsBuildGamma(nullptr, 1.0);
  cmsToneCurve* const curves[3] = {linear, linear, linear};
  LcmsProfile profile(cmsCreateRGBProfile(&white, &primaries, curves));
  cmsFreeToneCurve(linear);
  return profile;
}

LcmsProfile LcmsProfileOf(const Endpoint& endpoint) {
  switch (endpoint.space) {
    case Space::kLab:
      return LcmsLabIdentity();
    case Space::kXYZ:
      return LcmsProfile(cmsCreateXYZProfile());
    case Space::kMRGB:
      return LcmsMRGB();
    default:
      return LcmsProfile(cmsOpenProfileFromFile(endpoint.path.c_str(), "r"));
  }
}

// A deterministic spread of words (a linear congruential sequence).
class Words {
 public:
  uint16_t Next(uint32_t limit) {
    state_ = state_ * 1664525u + 1013904223u;
    return static_cast<uint16_t>((state_ >> 8) % (limit + 1));
  }

 private:
  uint32_t state_ = 12345;
};

// Lab words of every fraction (the low byte too), on the whole L range and a, b
// within ±chroma, and the neutral axis.
std::vector<COLOR> LabGrid(int chroma = 100) {
  std::vector<COLOR> colors;
  Words words;
  for (int i = 0; i < 300; ++i) {
    COLOR color{};
    KuSetColorWord(&color, 0, words.Next(65280));
    KuSetColorWord(&color, 1, static_cast<uint16_t>(32768 - chroma * 256 + words.Next(chroma * 512)));
    KuSetColorWord(&color, 2, static_cast<uint16_t>(32768 - chroma * 256 + words.Next(chroma * 512)));
    colors.push_back(color);
  }
  for (int l = 0; l <= 65280; l += 6528) colors.push_back(COLOR{.Lab = {static_cast<uint16_t>(l), 32768, 32768}});
  return colors;
}

std::vector<COLOR> GridOf(Space space) {
  switch (space) {
    case Space::kLab:
      return LabGrid();
    case Space::kXYZ:  // up to a little past the white (0x8000 is 1.0)
      return DeviceGrid(3, {0, 1311, 6553, 13107, 20001, 26214, 31457, 34000});
    case Space::kMRGB:  // white is 65280
      return DeviceGrid(3, {0, 700, 5001, 16320, 30000, 45678, 58000, 65280});
    case Space::kRGB:
      return DeviceGrid(3, {0, 3000, 12850, 25000, 32768, 44444, 58000, 65535});
    case Space::kCMYK:
      return DeviceGrid(4, {0, 9999, 26214, 39321, 52000, 65535});
  }
  return {};
}

COLORTYPE TypeOf(Space space) {
  switch (space) {
    case Space::kLab:
      return kKuColorLab;
    case Space::kXYZ:
      return kKuColorXYZ;
    case Space::kMRGB:
      return kKuColorMRGB;
    case Space::kRGB:
      return kKuColorRGB;
    case Space::kCMYK:
      return kKuColorCMYK;
  }
  return 0;
}

std::string Name(const Endpoint& endpoint) {
  switch (endpoint.space) {
    case Space::kLab:
      return "Lab identity";
    case Space::kXYZ:
      return "XYZ identity";
    case Space::kMRGB:
      return "mRGB identity";
    default:
      return endpoint.path;
  }
}

// The real colour-matching module, loaded from the build directory on the
// engine route.
class MatchCrossCheck : public ::testing::Test {
 protected:
  void SetUp() override {
    BindRealColourMatching();
    ASSERT_TRUE(KuIccAvailable()) << "libkucmm.so in " << TINTEX_MODULE_DIR;
  }
  void TearDown() override {
    for (KuTransform* transform : transforms_) KuIccDeleteTransform(transform);
    for (HPROFILE profile : profiles_) KuIccCloseProfile(profile);
    UnbindRealColourMatching();
  }

  HPROFILE Open(const Endpoint& endpoint) {
    HPROFILE profile = nullptr;
    uint32_t status = kKuIccFailure;
    if (endpoint.space == Space::kLab) status = KuIccCreateLUTIdentity(&profile, KuSignature("Lab "));
    if (endpoint.space == Space::kXYZ) status = KuIccCreateLUTIdentity(&profile, KuSignature("XYZ "));
    if (endpoint.space == Space::kMRGB) status = KuIccCreateMRGBIdentity(&profile);
    if (!endpoint.path.empty()) {
      PROFILE location{kKuProfileFile, const_cast<char*>(endpoint.path.c_str()),
                       static_cast<uint32_t>(endpoint.path.size() + 1)};
      status = KuIccOpenProfile(&profile, &location, 2);
    }
    EXPECT_EQ(status, 0u) << Name(endpoint);
    if (profile != nullptr) profiles_.push_back(profile);
    return profile;
  }

  KuTransform* Transform(const Endpoint& from, const Endpoint& to, uint32_t intent) {
    HPROFILE source = Open(from);
    HPROFILE destination = Open(to);
    KuTransform* transform = nullptr;
    EXPECT_EQ(KuIccCreateTransform(&transform, source, destination, intent), 0u);
    if (transform != nullptr) transforms_.push_back(transform);
    return transform;
  }

  // The largest difference of a channel word between the library's and
  // lcms2's translation of the grid of the source space.
  int WorstDifference(const Endpoint& from, const Endpoint& to, uint32_t intent) {
    KuTransform* transform = Transform(from, to, intent);
    if (transform == nullptr) return 65536;
    EXPECT_EQ(transform->inputType, TypeOf(from.space));
    EXPECT_EQ(transform->outputType, TypeOf(to.space));
    const std::vector<COLOR> grid = GridOf(from.space);
    std::vector<COLOR> matched = grid;
    EXPECT_EQ(KuIccMatchColors(transform, static_cast<uint32_t>(matched.size()), matched.data()), 0u);

    const LcmsProfile source = LcmsProfileOf(from);
    const LcmsProfile destination = LcmsProfileOf(to);
    const LcmsTransform peer(cmsCreateTransform(source.get(), LcmsFormat(from.space), destination.get(),
                                                LcmsFormat(to.space), intent, cmsFLAGS_NOOPTIMIZE));
    if (peer == nullptr) {
      ADD_FAILURE() << "lcms2 cannot make the transform";
      return 65536;
    }
    const std::vector<COLOR> expected = LcmsTranslate(peer.get(), from.space, to.space, grid);
    int worst = 0;
    for (size_t i = 0; i < grid.size(); ++i) {
      for (int c = 0; c < Channels(to.space); ++c) {
        const int difference = std::abs(int{KuGetColorWord(&matched[i], c)} - int{KuGetColorWord(&expected[i], c)});
        if (difference > 1 && worst <= 1) {
          ADD_FAILURE() << "first colour off: " << i << " channel " << c << " input words "
                        << KuGetColorWord(&grid[i], 0) << " " << KuGetColorWord(&grid[i], 1) << " "
                        << KuGetColorWord(&grid[i], 2) << " library " << KuGetColorWord(&matched[i], c) << " lcms2 "
                        << KuGetColorWord(&expected[i], c);
        }
        worst = std::max(worst, difference);
      }
    }
    return worst;
  }

  std::vector<HPROFILE> profiles_;
  std::vector<KuTransform*> transforms_;
};

struct Pair {
  Endpoint from;
  Endpoint to;
};

std::vector<Pair> Pairs() {
  std::vector<Pair> pairs;
  for (const std::string& printer : {std::string(kSwopCMYK), kFogra}) {
    pairs.push_back({{Space::kLab, ""}, {Space::kCMYK, printer}});
    pairs.push_back({{Space::kCMYK, printer}, {Space::kLab, ""}});
  }
  for (const std::string& monitor : kMonitors) {
    for (const Space identity : {Space::kMRGB, Space::kXYZ}) {
      pairs.push_back({{Space::kRGB, monitor}, {identity, ""}});
      pairs.push_back({{identity, ""}, {Space::kRGB, monitor}});
    }
  }
  return pairs;
}

TEST_F(MatchCrossCheck, TransformsAgreeWithLcms2WithinOneUnit) {
  for (const Pair& pair : Pairs()) {
    for (const uint32_t intent : {INTENT_PERCEPTUAL, INTENT_RELATIVE_COLORIMETRIC}) {
      SCOPED_TRACE(Name(pair.from) + " to " + Name(pair.to) + ", intent " + std::to_string(intent));
      EXPECT_LE(WorstDifference(pair.from, pair.to, intent), 1);
    }
  }
}

// lcms2's reader of 16-bit version 2 Lab words widens them by an OR instead of
// a sum, so words whose two bytes share bits reach its pipeline too small
// (0x6BC0, a = -20.25, by 64 units of the version 4 encoding). The library
// takes the exact value: through the Lab identity and back a word comes out
// as it went in, where lcms2 on the same words does not.
TEST_F(MatchCrossCheck, LabWordsKeepEveryFractionThroughTheIdentity) {
  KuTransform* transform = Transform({Space::kLab, ""}, {Space::kLab, ""}, INTENT_RELATIVE_COLORIMETRIC);
  ASSERT_NE(transform, nullptr);
  const std::vector<COLOR> grid = LabGrid();
  std::vector<COLOR> matched = grid;
  ASSERT_EQ(KuIccMatchColors(transform, static_cast<uint32_t>(matched.size()), matched.data()), 0u);
  for (size_t i = 0; i < grid.size(); ++i) {
    for (int c = 0; c < 3; ++c)
      EXPECT_EQ(KuGetColorWord(&matched[i], c), KuGetColorWord(&grid[i], c)) << "colour " << i;
  }

  const LcmsProfile lab(cmsCreateLab2Profile(nullptr));
  const LcmsTransform lcmsWords(
      cmsCreateTransform(lab.get(), TYPE_LabV2_16, lab.get(), TYPE_LabV2_16, INTENT_RELATIVE_COLORIMETRIC,
                         cmsFLAGS_NOOPTIMIZE));
  COLOR shared{.Lab = {0x5FA0, 0x6BC0, 0x8000}};  // L 37.5, a -20.25, b 0
  COLOR through = shared;
  cmsDoTransform(lcmsWords.get(), &shared, &through, 1);
  EXPECT_NE(KuGetColorWord(&through, 1), KuGetColorWord(&shared, 1))
      << "lcms2 reads this word exactly now: the note above is stale";
  std::vector<COLOR> one{shared};
  ASSERT_EQ(KuIccMatchColors(transform, 1, one.data()), 0u);
  EXPECT_EQ(KuGetColorWord(&one[0], 1), 0x6BC0);
}

// The destination's "gamt" table evaluated by lcms2 on the Lab words: 0 inside.
TEST_F(MatchCrossCheck, GamutCheckAgreesWithTheGamutTable) {
  KuTransform* transform = Transform({Space::kLab, ""}, {Space::kCMYK, kFogra}, INTENT_RELATIVE_COLORIMETRIC);
  ASSERT_NE(transform, nullptr);
  const LcmsProfile fogra(cmsOpenProfileFromFile(kFogra.c_str(), "r"));
  ASSERT_NE(fogra, nullptr);
  const auto gamt = static_cast<cmsTagSignature>(KuSignature("gamt"));
  const auto* table = static_cast<const cmsPipeline*>(cmsReadTag(fogra.get(), gamt));
  ASSERT_NE(table, nullptr);
  ASSERT_EQ(cmsPipelineInputChannels(table), 3u);
  uint8_t type[4] = {};
  ASSERT_EQ(cmsReadRawTag(fogra.get(), gamt, type, 4), 4u);
  ASSERT_EQ(std::string(reinterpret_cast<char*>(type), 4), "mft2") << "a lut16 reads version 2 Lab words";

  size_t outside = 0;
  const std::vector<COLOR> grid = LabGrid(50);
  for (const COLOR& color : grid) {
    cmsUInt16Number out[cmsMAXCHANNELS] = {};
    const cmsUInt16Number in[3] = {KuGetColorWord(&color, 0), KuGetColorWord(&color, 1), KuGetColorWord(&color, 2)};
    cmsPipelineEval16(in, out, table);
    const bool expected = out[0] != 0;
    COLOR checked = color;
    uint32_t word = 0;
    ASSERT_EQ(KuIccCheckColors(transform, 1, &checked, &word), 0u);
    EXPECT_EQ(KuIccIsOutOfGamut(&word, 0) != 0, expected)
        << "L, a, b words " << KuGetColorWord(&color, 0) << " " << KuGetColorWord(&color, 1) << " "
        << KuGetColorWord(&color, 2);
    outside += expected;
  }
  EXPECT_GT(outside, grid.size() / 10) << "the grid reaches outside the gamut";
  EXPECT_LT(outside, grid.size() - grid.size() / 10) << "and stays inside it";

  // Many colours at once: bit 31 when any is outside.
  std::vector<COLOR> all = grid;
  uint32_t word = 0;
  ASSERT_EQ(KuIccCheckColors(transform, static_cast<uint32_t>(all.size()), all.data(), &word), 0u);
  EXPECT_EQ(word, 0x80000000u);
}

}  // namespace
