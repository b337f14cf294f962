// Colour transforms: without a colour-matching module they fail; with the
// stand-in module the library passes its calls through and keeps the rule
// that transform handles below 256 are failures.
#include "icc/profile_api_fixture.h"

namespace {

template <typename T>
uintptr_t Bits(T value) {
  return StandInArgument(value);
}

std::vector<uintptr_t> Arguments(const StandInCall& call) {
  return {call.arguments, call.arguments + call.argumentCount};
}

TEST(MapTagToType, GivesTheColourTypeOfEachSpace) {
  const std::pair<const char*, COLORTYPE> cases[] = {
      {"GRAY", 1}, {"RGB ", 2}, {"XYZ ", 3}, {"Lab ", 5}, {"CMYK", 7},  {"MCH5", 8}, {"MCH6", 9},
      {"MCH7", 10}, {"MCH8", 11}, {"mRGB", 500}, {"CMY ", 0}, {"Yxy ", 0}, {"HSV ", 0}, {"rgb ", 0},
  };
  for (const auto& [space, type] : cases) EXPECT_EQ(KuIccMapTagToType(Sig(space)), type) << space;
}

TEST(IsOutOfGamut, ReadsBit31MinusTheIndexOfItsWord) {
  const uint32_t words[2] = {0x80000000u, 0x40000000u};
  EXPECT_EQ(KuIccIsOutOfGamut(words, 0), 1);
  EXPECT_EQ(KuIccIsOutOfGamut(words, 1), 0);
  EXPECT_EQ(KuIccIsOutOfGamut(words, 32), 0);
  EXPECT_EQ(KuIccIsOutOfGamut(words, 33), 1);
  const uint32_t last[1] = {1};
  EXPECT_EQ(KuIccIsOutOfGamut(last, 31), 1);
  EXPECT_EQ(KuIccIsOutOfGamut(last, 30), 0);
}

class Transforms : public ProfileApiTest {
 protected:
  HPROFILE Space(const char* space) {
    HPROFILE profile = NewMemory();
    EXPECT_EQ(KuIccInitProfile(profile, Sig("spac"), Sig(space), Sig("kuCM"), Sig("Lab "), 0, 1), 0u);
    return profile;
  }
};

TEST_F(Transforms, FailWithoutAColourMatchingModule) {
  KuTransform* transform = reinterpret_cast<KuTransform*>(uintptr_t{0x77});
  EXPECT_EQ(KuIccAvailable(), 0);
  EXPECT_EQ(KuIccCreateTransform(&transform, Space("RGB "), Space("Lab "), 0), 2u);
  EXPECT_EQ(transform, nullptr);
  EXPECT_EQ(Captions(), std::vector<std::string>{"Cannot locate libkucmm.so"});
}

TEST_F(Transforms, MatchingAndCheckingFailWithoutTheModule) {
  KuTransform transform{kKuColorRGB, kKuColorLab, reinterpret_cast<HTRANSFORM>(uintptr_t{0x1234})};
  COLOR colors[2] = {};
  uint32_t result = 0x55;
  EXPECT_EQ(KuIccMatchColors(&transform, 2, colors), 2u);
  EXPECT_EQ(KuIccCheckColors(&transform, 2, colors, &result), 2u);
  EXPECT_EQ(result, 0x55u);
}

TEST_F(Transforms, NullArgumentsFail) {
  EXPECT_EQ(KuIccCreateTransform(nullptr, Space("RGB "), Space("Lab "), 0), 2u);
  COLOR colors[1] = {};
  uint32_t result = 0;
  EXPECT_EQ(KuIccDeleteTransform(nullptr), 2u);
  EXPECT_EQ(KuIccMatchColors(nullptr, 1, colors), 2u);
  EXPECT_EQ(KuIccCheckColors(nullptr, 1, colors, &result), 2u);
}

class TransformsWithModule : public WithColourMatching {
 protected:
  HPROFILE Space(const char* space) {
    HPROFILE profile = NewMemory();
    EXPECT_EQ(KuIccInitProfile(profile, Sig("spac"), Sig(space), Sig("kuCM"), Sig("Lab "), 0, 1), 0u);
    return profile;
  }
};

TEST_F(TransformsWithModule, CreatePassesBothProfilesOneIntentAndFlags3) {
  HPROFILE source = Space("RGB ");
  HPROFILE destination = Space("CMYK");
  KuTransform* transform = nullptr;
  ASSERT_EQ(KuIccCreateTransform(&transform, source, destination, 2), 0u);
  ASSERT_NE(transform, nullptr);
  EXPECT_EQ(transform->inputType, kKuColorRGB);
  EXPECT_EQ(transform->outputType, kKuColorCMYK);
  EXPECT_EQ(Bits(transform->transform), 0x1234u);
  const StandInLog& log = Log();
  ASSERT_EQ(log.count, 1u);
  EXPECT_STREQ(log.calls[0].name, "CMCreateMultiProfileTransform");
  const std::vector<uintptr_t> arguments = Arguments(log.calls[0]);
  ASSERT_EQ(arguments.size(), 5u);
  EXPECT_EQ(arguments[1], 2u);  // profiles
  EXPECT_EQ(arguments[3], 1u);  // intents
  EXPECT_EQ(arguments[4], 3u);  // flags
  EXPECT_EQ(KuIccDeleteTransform(transform), 0u);
  EXPECT_STREQ(log.calls[1].name, "CMDeleteTransform");
  EXPECT_EQ(log.calls[1].arguments[0], 0x1234u);
}

TEST_F(TransformsWithModule, HandlesBelow256AreFailures) {
  HPROFILE source = Space("Lab ");
  HPROFILE destination = Space("RGB ");
  const std::pair<uintptr_t, uint32_t> cases[] = {{0, 2}, {1, 2}, {255, 2}, {256, 0}, {0x10000, 0}};
  for (const auto& [handle, status] : cases) {
    SetTransform(handle);
    KuTransform* transform = reinterpret_cast<KuTransform*>(uintptr_t{0x77});
    EXPECT_EQ(KuIccCreateTransform(&transform, source, destination, 0), status) << handle;
    if (status == 0) {
      ASSERT_NE(transform, nullptr);
      EXPECT_EQ(Bits(transform->transform), handle);
      EXPECT_EQ(KuIccDeleteTransform(transform), 0u);
    } else {
      EXPECT_EQ(transform, nullptr) << handle;
    }
  }
}

TEST_F(TransformsWithModule, SpacesWithoutAColourTypeFailBeforeTheModule) {
  HPROFILE rgb = Space("RGB ");
  HPROFILE cmy = Space("CMY ");
  HPROFILE closed = nullptr;
  ASSERT_EQ(KuIccNewProfileMem(&closed), 0u);
  ASSERT_EQ(KuIccCloseProfile(closed), 0u);
  const std::pair<HPROFILE, HPROFILE> cases[] = {{rgb, cmy}, {cmy, rgb}, {closed, rgb}, {rgb, closed}, {rgb, nullptr}};
  for (const auto& [source, destination] : cases) {
    KuTransform* transform = reinterpret_cast<KuTransform*>(uintptr_t{0x77});
    EXPECT_EQ(KuIccCreateTransform(&transform, source, destination, 0), 2u);
    EXPECT_EQ(transform, nullptr);
  }
  EXPECT_EQ(Log().count, 0u);
}

TEST_F(TransformsWithModule, MatchTranslatesInPlaceWithTheProfilesTypes) {
  KuTransform* transform = nullptr;
  ASSERT_EQ(KuIccCreateTransform(&transform, Space("Lab "), Space("MCH6"), 1), 0u);
  COLOR colors[3] = {};
  EXPECT_EQ(KuIccMatchColors(transform, 3, colors), 0u);  // the stand-in answers true (13)
  const StandInLog& log = Log();
  ASSERT_EQ(log.count, 2u);
  EXPECT_STREQ(log.calls[1].name, "CMTranslateColors");
  EXPECT_EQ(Arguments(log.calls[1]), (std::vector<uintptr_t>{0x1234, Bits(colors), 3, kKuColorLab, Bits(colors),
                                                             kKuColor6Channel}));
  EXPECT_EQ(KuIccDeleteTransform(transform), 0u);
}

TEST_F(TransformsWithModule, CheckSetsBit31WhenAnyColourIsOutOfGamut) {
  KuTransform* transform = nullptr;
  ASSERT_EQ(KuIccCreateTransform(&transform, Space("Lab "), Space("CMYK"), 0), 0u);
  COLOR colors[4] = {};
  const std::pair<uint32_t, uint32_t> cases[] = {{UINT32_MAX, 0}, {0, 0x80000000u}, {3, 0x80000000u}};
  for (const auto& [outOfGamut, word] : cases) {
    SetOutOfGamut(outOfGamut);
    uint32_t result = 0x1234;
    EXPECT_EQ(KuIccCheckColors(transform, 4, colors, &result), 0u) << outOfGamut;
    EXPECT_EQ(result, word) << outOfGamut;
  }
  const StandInLog& log = Log();
  ASSERT_EQ(log.count, 4u);
  EXPECT_STREQ(log.calls[1].name, "CMCheckColors");
  const std::vector<uintptr_t> arguments = Arguments(log.calls[1]);
  EXPECT_EQ(std::vector<uintptr_t>(arguments.begin(), arguments.begin() + 4),
            (std::vector<uintptr_t>{0x1234, Bits(colors), 4, kKuColorLab}));
  EXPECT_EQ(KuIccCheckColors(transform, 4, colors, nullptr), 2u);
  EXPECT_EQ(KuIccDeleteTransform(transform), 0u);
}

TEST_F(TransformsWithModule, AvailableAnswersFromTheModule) { EXPECT_EQ(KuIccAvailable(), 1); }

}  // namespace
