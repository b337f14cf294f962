/*
 * Checks how CompareString orders texts and where it takes its locale from. The table runs under
 * the C locale, where byte values decide and the results do not depend on the machine. The
 * remaining tests change the environment variables and use "Zebra" against "apple" as a probe,
 * since the C locale and en_US order that pair in opposite ways.
 */
#include <gtest/gtest.h>
#include <locale.h>

#include <string>

#include "platform/platform.h"
#include "platform/test_support.h"

namespace {

using namespace platform;
using platform_test::ScopedEnv;

// Order results start at 1, which leaves 0 free to mean failure.
constexpr int kLess = 1, kEqual = 2, kGreater = 3;

struct CompareCase {
  const char* a;
  // -1 means the text runs to its terminator; from 0 upwards it is the number of characters to
  // compare.
  int lengthA;
  const char* b;
  int lengthB;
  uint32_t flags;
  int expected;
};

class CompareInC : public ::testing::TestWithParam<CompareCase> {
 protected:
  // LC_ALL overrides the other locale variables, so settings of the machine cannot change the
  // table's results.
  ScopedEnv all_{"LC_ALL", "C"};
};

TEST_P(CompareInC, OrdersLikeCompareString) {
  const CompareCase& c = GetParam();
  EXPECT_EQ(CompareString(kLocaleUserDefault, c.flags, c.a, c.lengthA, c.b, c.lengthB), c.expected)
      << c.a << " vs " << c.b;
}

// 'Z' is 90 and 'a' is 97, so "Zebra" comes first until case is ignored. "abcX" and "abcY" are
// equal over 3 characters, and "abc" cut to 2 is a prefix of "abd" and so less.
INSTANTIATE_TEST_SUITE_P(
    Cases, CompareInC,
    ::testing::Values(CompareCase{"apple", -1, "banana", -1, 0, kLess},
                      CompareCase{"banana", -1, "apple", -1, 0, kGreater},
                      CompareCase{"same", -1, "same", -1, 0, kEqual},
                      CompareCase{"Zebra", -1, "apple", -1, 0, kLess},
                      CompareCase{"Zebra", -1, "apple", -1, kNormIgnoreCase, kGreater},
                      CompareCase{"SRGB", -1, "srgb", -1, 0, kLess},
                      CompareCase{"SRGB", -1, "srgb", -1, kNormIgnoreCase, kEqual},
                      CompareCase{"abcX", 3, "abcY", 3, 0, kEqual},
                      CompareCase{"abc", 2, "abd", -1, 0, kLess},
                      CompareCase{"ab", -1, "a", -1, 0, kGreater},
                      CompareCase{"", -1, "", 0, 0, kEqual}));

TEST(Compare, NullTextsAndBadLengthsFail) {
  EXPECT_EQ(CompareString(kLocaleUserDefault, 0, nullptr, -1, "a", -1), 0);
  EXPECT_EQ(CompareString(kLocaleUserDefault, 0, "a", -1, nullptr, -1), 0);
  EXPECT_EQ(CompareString(kLocaleUserDefault, 0, "a", -2, "a", -1), 0);
}

TEST(Compare, UnavailableLocaleFallsBackToC) {
  ScopedEnv all("LC_ALL", "xx_NOWHERE.UTF-8");
  EXPECT_EQ(CompareString(kLocaleUserDefault, 0, "Zebra", -1, "apple", -1), kLess);
}

TEST(Compare, LocaleComesFromTheEnvironmentInOrder) {
  locale_t english = newlocale(LC_ALL_MASK, "en_US.UTF-8", nullptr);
  // Without that locale the fallback to C would give the opposite order, so the test is skipped.
  if (english == nullptr) GTEST_SKIP() << "en_US.UTF-8 is not installed";
  freelocale(english);
  {
    // With LC_ALL and LC_COLLATE out of the way, LANG decides.
    ScopedEnv all("LC_ALL", nullptr);
    ScopedEnv collate("LC_COLLATE", nullptr);
    ScopedEnv lang("LANG", "en_US.UTF-8");
    EXPECT_EQ(CompareString(kLocaleUserDefault, 0, "Zebra", -1, "apple", -1), kGreater);
  }
  ScopedEnv all("LC_ALL", "C");
  ScopedEnv lang("LANG", "en_US.UTF-8");
  EXPECT_EQ(CompareString(kLocaleUserDefault, 0, "Zebra", -1, "apple", -1), kLess);
}

TEST(Compare, LeavesTheProcessLocaleAlone) {
  // A null locale only queries. The answer is copied because later setlocale calls may overwrite
  // the returned text.
  const std::string before = setlocale(LC_ALL, nullptr);
  ScopedEnv all("LC_ALL", "C.UTF-8");
  EXPECT_EQ(CompareString(kLocaleUserDefault, 0, "a", -1, "b", -1), kLess);
  EXPECT_EQ(setlocale(LC_ALL, nullptr), before);
}

}  // namespace
