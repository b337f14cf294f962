// Transform handles and the module's exports.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <set>
#include <string>

#include "kucmm_module.h"

namespace {

const char* const kSRGB = "/usr/share/color/argyll/ref/sRGB.icm";
const char* const kCMYK = "/usr/share/color/icc/ghostscript/default_cmyk.icc";

uintptr_t Number(HTRANSFORM handle) { return reinterpret_cast<uintptr_t>(handle); }
HTRANSFORM Handle(uintptr_t number) { return reinterpret_cast<HTRANSFORM>(number); }

TEST(KucmmExports, ExactlyTheFiveEntryPoints) {
  const std::string command = std::string("nm -D --defined-only ") + KUCMM_LIBRARY_PATH;
  FILE* pipe = popen(command.c_str(), "r");
  ASSERT_NE(pipe, nullptr);
  std::set<std::string> names;
  char line[512];
  while (std::fgets(line, sizeof line, pipe) != nullptr) {
    std::string text(line);
    text.erase(text.find_last_not_of("\r\n") + 1);
    names.insert(text.substr(text.find_last_of(' ') + 1));
  }
  ASSERT_EQ(pclose(pipe), 0);
  EXPECT_EQ(names, (std::set<std::string>{"CMCheckColors", "CMCheckColorsInGamut", "CMCreateMultiProfileTransform",
                                          "CMTranslateColors", "CMDeleteTransform"}));
  const Kucmm& module = Module();
  EXPECT_NE(module.checkColors, nullptr);
  EXPECT_NE(module.checkColorsInGamut, nullptr);
  EXPECT_NE(module.createTransform, nullptr);
  EXPECT_NE(module.translateColors, nullptr);
  EXPECT_NE(module.deleteTransform, nullptr);
}

TEST(KucmmHandles, SuccessfulTransformsHaveDistinctHandlesOf256OrMore) {
  auto rgb = LoadProfile(kSRGB);
  auto lab = LutIdentity(KuSignature("Lab "));
  ASSERT_NE(rgb, nullptr);
  const HTRANSFORM first = CreateTransform(*rgb, *lab);
  const HTRANSFORM second = CreateTransform(*lab, *rgb);
  EXPECT_GE(Number(first), 256u);
  EXPECT_GE(Number(second), 256u);
  EXPECT_NE(first, second);
  EXPECT_NE(Module().deleteTransform(first), 0);
  EXPECT_NE(Module().deleteTransform(second), 0);
}

TEST(KucmmHandles, DeletedAndUnknownHandlesAnswerFalse) {
  auto rgb = LoadProfile(kSRGB);
  auto lab = LutIdentity(KuSignature("Lab "));
  ASSERT_NE(rgb, nullptr);
  const HTRANSFORM handle = CreateTransform(*rgb, *lab);
  ASSERT_GE(Number(handle), 256u);
  ASSERT_NE(Module().deleteTransform(handle), 0);

  for (const HTRANSFORM stale : {handle, Handle(0), Handle(1), Handle(255), Handle(Number(handle) + 1000)}) {
    SCOPED_TRACE(Number(stale));
    COLOR color{};
    KuSetColorWord(&color, 0, 0x8000);
    const COLOR before = color;
    uint8_t result = 0x55;
    EXPECT_EQ(Module().translateColors(stale, &color, 1, kKuColorRGB, &color, kKuColorLab), 0);
    EXPECT_EQ(std::memcmp(&color, &before, sizeof color), 0);
    EXPECT_EQ(Module().checkColors(stale, &color, 1, kKuColorRGB, &result), 0);
    EXPECT_EQ(result, 0x55);
    uint8_t triple[3] = {1, 2, 3};
    EXPECT_EQ(Module().checkColorsInGamut(stale, triple, &result, 1), 0);
    EXPECT_EQ(Module().deleteTransform(stale), 0);
  }
}

// Every way of asking for something other than two profiles and one of the
// four intents fails with a handle below 256.
struct BadRequest {
  const char* name;
  uint32_t profileCount;
  uint32_t intentCount;
  uint32_t intent;
  bool nullProfiles;
  bool nullIntents;
  bool nullRecord;
};

class KucmmBadRequest : public ::testing::TestWithParam<BadRequest> {};

TEST_P(KucmmBadRequest, FailsBelow256) {
  const BadRequest& request = GetParam();
  auto rgb = LoadProfile(kSRGB);
  auto cmyk = LoadProfile(kCMYK);
  ASSERT_NE(rgb, nullptr);
  ASSERT_NE(cmyk, nullptr);
  HPROFILE profiles[3] = {rgb->Handle(), request.nullRecord ? nullptr : cmyk->Handle(), cmyk->Handle()};
  uint32_t intents[2] = {request.intent, request.intent};
  const HTRANSFORM handle =
      Module().createTransform(request.nullProfiles ? nullptr : profiles, request.profileCount,
                               request.nullIntents ? nullptr : intents, request.intentCount, 3);
  EXPECT_LT(Number(handle), 256u);
}

INSTANTIATE_TEST_SUITE_P(Requests, KucmmBadRequest,
                         ::testing::Values(BadRequest{"OneProfile", 1, 1, 0, false, false, false},
                                           BadRequest{"ThreeProfiles", 3, 1, 0, false, false, false},
                                           BadRequest{"NoIntent", 2, 0, 0, false, false, false},
                                           BadRequest{"TwoIntents", 2, 2, 0, false, false, false},
                                           BadRequest{"IntentFour", 2, 1, 4, false, false, false},
                                           BadRequest{"NullProfiles", 2, 1, 0, true, false, false},
                                           BadRequest{"NullIntents", 2, 1, 0, false, true, false},
                                           BadRequest{"NullRecord", 2, 1, 0, false, false, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(KucmmHandles, EveryIntentBuildsATransform) {
  auto rgb = LoadProfile(kSRGB);
  auto cmyk = LoadProfile(kCMYK);
  ASSERT_NE(rgb, nullptr);
  ASSERT_NE(cmyk, nullptr);
  for (uint32_t intent = 0; intent <= 3; ++intent) {
    ScopedTransform transform(*rgb, *cmyk, intent);
    EXPECT_TRUE(transform.valid()) << intent;
  }
}

}  // namespace
