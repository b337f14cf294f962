// Weighted reflectance, the density conversions and the information record.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

#include "density/density.h"
#include "dnrs_text.h"
#include "tintex/tintex.h"

namespace {

// Each test gets its own setup and release of the registry. The setup with true provides the
// built-in filters, which the tests reach at indices 0 to 3; filters added by a test come after
// them.
class Functions : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(KaDensitySetup(true)); }
  void TearDown() override { KaDensityRelease(); }

  // 0xFF is the success answer of KaDensityAddFilter. The new filter is fetched as the last entry,
  // so this works only while additions go to the end. The pointer belongs to the registry and must
  // not be used after KaDensityRelease.
  static const KaDensityFilter* Added(const std::string& text) {
    EXPECT_EQ(KaDensityAddFilter(text.data(), static_cast<int32_t>(text.size())), 0xFF);
    return KaDensityGetFilter(KaDensityGetFilterCount() - 1);
  }
};

// With every sample at 1 the weighted sum equals the sum of the weights, so the quotient is 1
// whatever the weights are. A channel index at or above the channel count answers -1, while a null
// filter answers 0.
TEST_F(Functions, ReflectanceOfAWhiteIsOneInEveryBuiltInChannel) {
  float white[32];
  for (float& sample : white) sample = 1.0f;
  for (uint16_t i = 0; i < 4; ++i) {
    const KaDensityFilter* filter = KaDensityGetFilter(i);
    for (uint16_t channel = 0; channel < 4; ++channel) {
      EXPECT_FLOAT_EQ(KaDensityGetReflectance(filter, white, channel), 1.0f) << i << " " << channel;
    }
    EXPECT_EQ(KaDensityGetReflectance(filter, white, 4), -1.0f);
    EXPECT_EQ(KaDensityGetReflectance(filter, white, UINT16_MAX), -1.0f);
  }
  EXPECT_EQ(KaDensityGetReflectance(nullptr, white, 0), 0.0f);
}

TEST_F(Functions, ReflectanceFollowsTheChannelsBands) {
  // Reflects only below 550 nm (samples 0 to 15).
  float blue[32];
  for (int i = 0; i < 32; ++i) blue[i] = i < 16 ? 1.0f : 0.0f;
  const KaDensityFilter* statusA = KaDensityFindFilterByTag(0x44465341u);
  // Exactly 0 means that this channel has no weight in samples 0 to 15. The exact 1 for yellow
  // means the reverse, no weight from sample 16 on; magenta has weight on both sides and falls
  // between.
  EXPECT_EQ(KaDensityGetReflectance(statusA, blue, 0), 0.0f);  // cyan: red light only
  EXPECT_EQ(KaDensityGetReflectance(statusA, blue, 2), 1.0f);  // yellow: blue light only
  const float magenta = KaDensityGetReflectance(statusA, blue, 1);
  EXPECT_GT(magenta, 0.0f);
  EXPECT_LT(magenta, 1.0f);
}

TEST_F(Functions, ReflectanceIsTheWeightedMean) {
  const KaDensityFilter* filter = Added(dnrs::Head() + dnrs::Channel("1 3 " + dnrs::Numbers(30, "0")));
  float spectrum[32] = {};
  spectrum[0] = 0.2f;
  spectrum[1] = 0.6f;
  EXPECT_FLOAT_EQ(KaDensityGetReflectance(filter, spectrum, 0), 0.5f);  // (0.2 + 3 * 0.6) / 4
  // Weights that add up to 0 answer 0.
  const KaDensityFilter* zero = Added(dnrs::Head("ZERO", "Zero") + dnrs::Channel("1 -1 " + dnrs::Numbers(30, "0")));
  // The weighted sum is 0.2 - 0.6 = -0.4 here, so a plain division by the zero weight sum would
  // give an infinity.
  EXPECT_EQ(KaDensityGetReflectance(zero, spectrum, 0), 0.0f);
  // So do channels without a block.
  const KaDensityFilter* empty = Added(dnrs::Head("EMPT", "Empty", "2"));
  // The filter declares two channels, so index 1 is valid and has only zero weights, while index 2
  // is out of range and answers -1.
  EXPECT_EQ(KaDensityGetReflectance(empty, spectrum, 1), 0.0f);
  EXPECT_EQ(KaDensityGetReflectance(empty, spectrum, 2), -1.0f);
}

// Density is the negative decimal logarithm of the reflectance. Zero has no logarithm and gets 6
// instead, but 6 is no upper limit: 1e-7 still gives 7. NaN also gets 6, whereas a negative
// reflectance gives NaN.
TEST(Conversions, ReflectanceToDensity) {
  const struct {
    float reflectance;
    float density;
  } cases[] = {{0.0f, 6.0f}, {-0.0f, 6.0f}, {0.1f, 1.0f}, {1.0f, 0.0f}, {0.01f, 2.0f},
               {1e-6f, 6.0f}, {1e-7f, 7.0f}, {10.0f, -1.0f}};
  for (const auto& c : cases) EXPECT_FLOAT_EQ(KaDensityReflectanceToDensity(c.reflectance), c.density) << c.reflectance;
  EXPECT_EQ(KaDensityReflectanceToDensity(std::nanf("")), 6.0f);
  EXPECT_TRUE(std::isnan(KaDensityReflectanceToDensity(-0.5f)));
}

// The inverse is 10 to the power of -density, so densities below 0 give reflectances above 1. The
// loop checks that the two conversions undo each other within 1e-6.
TEST(Conversions, DensityToReflectance) {
  EXPECT_EQ(KaDensityToReflectance(1.0f), 0.1f);
  EXPECT_EQ(KaDensityToReflectance(0.0f), 1.0f);
  EXPECT_FLOAT_EQ(KaDensityToReflectance(2.0f), 0.01f);
  EXPECT_FLOAT_EQ(KaDensityToReflectance(-1.0f), 10.0f);
  for (float d : {0.05f, 0.7f, 1.3f, 3.9f}) {
    EXPECT_NEAR(KaDensityReflectanceToDensity(KaDensityToReflectance(d)), d, 1e-6f) << d;
  }
}

TEST_F(Functions, ContextInfoOfABuiltIn) {
  KaDensityContextInfo info;
  // The fill makes entries that the call skips recognisable: the slots from channel 4 on must
  // still hold this pattern afterwards. The size has to be set after the fill, because the call
  // compares it with the size of the record.
  std::memset(&info, 0xAB, sizeof info);
  const char* const untouched = info.channelTitles[4];
  info.size = sizeof info;
  const KaDensityFilter* statusT = KaDensityGetFilter(0);
  ASSERT_EQ(KaDensityGetContextInfo(statusT, &info), 0xFF);
  EXPECT_EQ(info.size, sizeof info);
  EXPECT_EQ(info.tag, 0x44465354u);
  EXPECT_STREQ(info.name, "Status T");
  EXPECT_STREQ(info.longName, "Status T");
  EXPECT_EQ(info.channelCount, 4);
  EXPECT_EQ(info.itemCount, 32);
  const char* titles[] = {"Status T C", "M", "Y", "K"};
  const char* names[] = {"Cyan", "Magenta", "Yellow", "Visual"};
  for (int k = 0; k < 4; ++k) {
    EXPECT_STREQ(info.channelTitles[k], titles[k]);
    EXPECT_STREQ(info.channelFormats[k], "#0.00");
    EXPECT_STREQ(info.channelNames[k], names[k]);
  }
  for (int k = 4; k < 8; ++k) {
    EXPECT_EQ(info.channelTitles[k], untouched);
    EXPECT_EQ(info.channelFormats[k], untouched);
    EXPECT_EQ(info.channelNames[k], untouched);
  }
  EXPECT_EQ(info.modeTag, 0u);
  EXPECT_EQ(info.modeType, 0u);
  ASSERT_NE(info.modeName, nullptr);
  EXPECT_STREQ(info.modeName, "");
  for (uint16_t value : info.rangeTable) EXPECT_EQ(value, 0);
  EXPECT_EQ(info.singleItem, -1);
  // The address is compared, not only the characters: the record borrows the filter's own text, so
  // it must not be used after the registry is released.
  EXPECT_EQ(info.flags, 0);
  // The texts live in the registry.
  EXPECT_EQ(info.name, statusT->name.GetText());
}

// The table has 5 zeros, a 9 and 26 zeros, 32 values in all. The 9 is the only value that is not
// zero, so its index 5 becomes singleItem. KaDensityHasRangeTable answers with all bits set, not
// with 1.
TEST_F(Functions, ContextInfoOfAFilterWithRangeTableAndMode) {
  const std::string table = dnrs::Numbers(5, "0") + " 9 " + dnrs::Numbers(26, "0");
  const KaDensityFilter* filter =
      Added(dnrs::Filter() + " range_table " + dnrs::Quote(table) + dnrs::Mode("MODE", "Fast"));
  EXPECT_EQ(KaDensityHasRangeTable(filter), 0xFFFFFFFFu);
  KaDensityContextInfo info{};
  info.size = sizeof info;
  ASSERT_EQ(KaDensityGetContextInfo(filter, &info), 0xFF);
  EXPECT_EQ(info.rangeTable[5], 9);
  EXPECT_EQ(info.rangeTable[4], 0);
  EXPECT_EQ(info.singleItem, 5);
  EXPECT_EQ(info.modeTag, 0x4D4F4445u);
  EXPECT_EQ(info.modeType, 0x54595045u);
  EXPECT_STREQ(info.modeName, "Fast");
  EXPECT_EQ(info.channelTitles[1], nullptr);  // left as the caller set it
}

// Only the exact record size is accepted; one byte less or more is refused. The bytes are compared
// before and after, so a refusal must not leave a partly filled record.
TEST_F(Functions, ContextInfoRefusesAWrongSizeAndWritesNothing) {
  constexpr auto kSize = static_cast<uint32_t>(sizeof(KaDensityContextInfo));
  for (uint32_t size : {0u, 195u, kSize - 1, kSize + 1}) {
    KaDensityContextInfo info;
    std::memset(&info, 0x5A, sizeof info);
    info.size = size;
    KaDensityContextInfo before;
    std::memcpy(&before, &info, sizeof info);
    EXPECT_EQ(KaDensityGetContextInfo(KaDensityGetFilter(0), &info), 0) << size;
    EXPECT_EQ(std::memcmp(&before, &info, sizeof info), 0) << size;
  }
  KaDensityContextInfo info{};
  info.size = sizeof info;
  EXPECT_EQ(KaDensityGetContextInfo(nullptr, &info), 0);
}

// These run without the fixture: both functions must answer for a null filter even when no
// registry has been set up.
TEST(NullFilter, CountAndRangeTable) {
  EXPECT_EQ(KaDensityCountChannels(nullptr), 0);
  EXPECT_EQ(KaDensityHasRangeTable(nullptr), 0u);
}

}  // namespace
