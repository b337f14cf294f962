// The registry with the built-in filters: order, lookups, registration and
// its duplicate rules, the 16-bit count, release and a new set-up.
#include <gtest/gtest.h>

#include <string>

#include "density/density.h"
#include "dnrs_text.h"
#include "tintex/tintex.h"

namespace {

// A tag is four ASCII characters in one 32-bit number with the first letter in the top byte: 'D'
// 'F' 'S' 'T' is 44 46 53 54, hence 0x44465354.
constexpr uint32_t kDFST = 0x44465354u;
constexpr uint32_t kDFSM = 0x4446534Du;
constexpr uint32_t kDFSE = 0x44465345u;
constexpr uint32_t kDFSA = 0x44465341u;
constexpr uint32_t kTEST = 0x54455354u;

// The text goes in as pointer and signed length. The KaBool answer is 0xFF for true, so tests
// compare it with 0xFF or 0 and not with 1.
KaBool Add(const std::string& text) { return KaDensityAddFilter(text.data(), static_cast<int32_t>(text.size())); }

// The registry is shared by the whole process, so each test builds it anew and releases it
// afterwards; otherwise a filter added by one test would change the counts of the next.
class Registry : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(KaDensitySetup(true)); }
  void TearDown() override { KaDensityRelease(); }
};

TEST_F(Registry, BuiltInsInOrder) {
  ASSERT_EQ(KaDensityGetFilterCount(), 4);
  const struct {
    uint32_t tag;
    const char* name;
  } expected[] = {{kDFST, "Status T"}, {kDFSM, "Status M"}, {kDFSE, "Status E"}, {kDFSA, "Status A"}};
  for (uint16_t i = 0; i < 4; ++i) {
    const KaDensityFilter* filter = KaDensityGetFilter(i);
    ASSERT_NE(filter, nullptr);
    EXPECT_EQ(filter->tag, expected[i].tag);
    EXPECT_STREQ(filter->name.GetText(), expected[i].name);
    EXPECT_EQ(KaDensityCountChannels(filter), 4);
    EXPECT_EQ(KaDensityHasRangeTable(filter), 0u);
    EXPECT_EQ(filter->modeTag, 0u);
  }
  // The count is also the first index past the end, so with four filters index 4 already gives
  // null.
  EXPECT_EQ(KaDensityGetFilter(4), nullptr);
  EXPECT_EQ(KaDensityGetFilter(UINT16_MAX), nullptr);
}

TEST_F(Registry, Lookups) {
  const KaDensityFilter* statusT = KaDensityFindFilterByTag(kDFST);
  ASSERT_NE(statusT, nullptr);
  EXPECT_STREQ(statusT->name.GetText(), "Status T");
  EXPECT_STREQ(KaDensityTagToName(kDFSA), "Status A");
  EXPECT_EQ(KaDensityTagToName(kTEST), nullptr);
  // Comparing pointers shows that the lookup hands out the registry's own entry.
  EXPECT_EQ(KaDensityFindFilterByName("Status E"), KaDensityGetFilter(2));
  EXPECT_EQ(KaDensityNameToTag("Status M"), kDFSM);
  // Case is respected.
  EXPECT_EQ(KaDensityNameToTag("status t"), 0u);
  EXPECT_EQ(KaDensityFindFilterByName("STATUS T"), nullptr);
  EXPECT_EQ(KaDensityFindFilterByName(nullptr), nullptr);
  // The built-ins have no mode: their empty mode names are not looked at.
  EXPECT_EQ(KaDensityFindFilterByModeName(""), nullptr);
  // All four built-ins carry mode tag 0, yet 0 matches none of them, because it stands for "no
  // mode".
  EXPECT_EQ(KaDensityFindFilterByModeTag(0), nullptr);
}

TEST_F(Registry, AddedFilterIsAppended) {
  ASSERT_EQ(Add(dnrs::Filter("TEST", "Test") + dnrs::Mode("MODE", "Fast")), 0xFF);
  ASSERT_EQ(KaDensityGetFilterCount(), 5);
  // The built-ins hold indexes 0 to 3, so an appended filter must be at 4.
  const KaDensityFilter* added = KaDensityGetFilter(4);
  EXPECT_EQ(KaDensityFindFilterByTag(kTEST), added);
  EXPECT_EQ(KaDensityFindFilterByName("Test"), added);
  EXPECT_EQ(KaDensityFindFilterByModeTag(0x4D4F4445u), added);
  EXPECT_EQ(KaDensityFindFilterByModeName("Fast"), added);
  EXPECT_STREQ(KaDensityTagToName(kTEST), "Test");
}

TEST_F(Registry, DuplicatesAreDroppedButAnswerTrue) {
  // This fifth filter is what the ModeTag and ModeName rows below collide with.
  ASSERT_EQ(Add(dnrs::Filter("TEST", "Test") + dnrs::Mode("MODE", "Fast")), 0xFF);
  const struct {
    const char* name;
    std::string text;
    uint16_t count;
  } cases[] = {
      {"TagOfABuiltIn", dnrs::Filter("DFST", "Other"), 5},
      {"NameOfABuiltIn", dnrs::Filter("NEWT", "Status T"), 5},
      {"ModeTag", dnrs::Filter("NEWT", "New") + dnrs::Mode("MODE", "Other"), 5},
      {"ModeName", dnrs::Filter("NEWT", "New") + dnrs::Mode("NEWM", "Fast"), 5},
      {"ModeNameWithoutTag", "DNRS filter_items \"32\"" + dnrs::Mode("NEWM", "Fast"), 5},
      // Tag 0 is not compared by name, mode tag 0 not by mode name.
      {"NoTagNoMode", "DNRS filter_items \"32\"", 6},
      {"NoTagNoModeAgain", "DNRS filter_items \"32\"", 7},
      {"NewModeWithoutTag", "DNRS filter_items \"32\"" + dnrs::Mode("NEWM", "Slow"), 8},
  };
  // The rows run in order against one registry, so each count includes the filters kept by earlier
  // rows: five are dropped at 5, then three are kept, giving 6, 7 and 8. Moving a row changes the
  // counts expected after it.
  for (const auto& c : cases) {
    EXPECT_EQ(Add(c.text), 0xFF) << c.name;
    EXPECT_EQ(KaDensityGetFilterCount(), c.count) << c.name;
  }
  EXPECT_STREQ(KaDensityTagToName(kDFST), "Status T");
  // The dropped "Other" must not have overwritten the mode name of the entry that was there first.
  EXPECT_STREQ(KaDensityFindFilterByModeTag(0x4D4F4445u)->modeName.GetText(), "Fast");
}

TEST_F(Registry, AddFilterFailures) {
  const std::string good = dnrs::Filter();
  EXPECT_EQ(Add("DNRS tag"), 0);
  EXPECT_EQ(Add("DNRS filter_items \"32"), 0);
  EXPECT_EQ(KaDensityAddFilter(good.data(), -1), 0);
  EXPECT_EQ(KaDensityAddFilter(nullptr, 10), 0);
  // The length bounds the text: a cut filter does not parse.
  EXPECT_EQ(KaDensityAddFilter(good.data(), static_cast<int32_t>(good.size() - 20)), 0);
  EXPECT_EQ(KaDensityGetFilterCount(), 4);
}

TEST_F(Registry, SetupTwiceKeepsTheRegistry) {
  ASSERT_EQ(Add(dnrs::Filter()), 0xFF);
  // Had the second set-up rebuilt the registry, the added filter would be gone and the count back
  // at 4.
  EXPECT_TRUE(KaDensitySetup(true));
  EXPECT_EQ(KaDensityGetFilterCount(), 5);
}

TEST_F(Registry, LoadBuiltIn) {
  EXPECT_FALSE(KaDensityLoadBuiltIn(0x58585858u));  // "XXXX": no such resource
  // Again: dropped as a duplicate, still true.
  EXPECT_TRUE(KaDensityLoadBuiltIn(kDFSE));
  EXPECT_EQ(KaDensityGetFilterCount(), 4);
}

TEST_F(Registry, ReleaseForgetsEverythingAndSetupBuildsAgain) {
  ASSERT_EQ(Add(dnrs::Filter()), 0xFF);
  KaDensityRelease();
  EXPECT_EQ(KaDensityGetFilterCount(), 0);
  EXPECT_EQ(KaDensityGetFilter(0), nullptr);
  EXPECT_EQ(KaDensityFindFilterByTag(kDFST), nullptr);
  EXPECT_EQ(KaDensityFindFilterByName("Status T"), nullptr);
  EXPECT_EQ(KaDensityFindFilterByModeTag(1), nullptr);
  EXPECT_EQ(KaDensityFindFilterByModeName("x"), nullptr);
  EXPECT_EQ(KaDensityNameToTag("Status T"), 0u);
  EXPECT_EQ(KaDensityTagToName(kDFST), nullptr);
  // Without a registry an add answers 0; it does not create one on demand.
  EXPECT_EQ(Add(dnrs::Filter()), 0);
  EXPECT_FALSE(KaDensityLoadBuiltIn(kDFST));
  KaDensityRelease();  // harmless without a registry

  ASSERT_TRUE(KaDensitySetup(true));
  EXPECT_EQ(KaDensityGetFilterCount(), 4);
  EXPECT_EQ(KaDensityFindFilterByTag(kTEST), nullptr);
}

TEST_F(Registry, CountStopsAt65535) {
  // Filters without tag and mode are never duplicates.
  const std::string text = "DNRS filter_items \"32\"";
  // From 4 to 65534 this makes 65531 adds, which with the built-ins gives 65535. ASSERT ends the
  // test at the first failure, so a broken add does not report thousands of times.
  for (int i = 4; i < UINT16_MAX; ++i) ASSERT_EQ(Add(text), 0xFF) << i;
  EXPECT_EQ(KaDensityGetFilterCount(), UINT16_MAX);
  // One more would wrap a 16-bit count to 0, so the add is refused and the count stays.
  EXPECT_EQ(Add(text), 0);
  EXPECT_EQ(KaDensityGetFilterCount(), UINT16_MAX);
  EXPECT_NE(KaDensityGetFilter(UINT16_MAX - 1), nullptr);
  // A duplicate is still a duplicate.
  EXPECT_EQ(Add(dnrs::Filter("DFST", "x")), 0xFF);
}

}  // namespace
