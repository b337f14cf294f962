/*
 * Pins down the text, length and buffer size of KoString through assignment, appending, copying
 * and comparison. Capacity counts the terminating NUL, and an empty string reports capacity 0
 * while still giving a readable empty text. Assign takes exactly the room it needs, Append adds 20
 * spare bytes when it must grow, and both keep a buffer that is already large enough. Comparison
 * follows the user's locale, so one test runs it in a separate process with its own environment.
 */
#include "foundation/ko_string.h"

#include "foundation/ko_exception.h"
#include "tintex/profile.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

namespace {

struct AssignCase {
  const char* name;
  const char* text;
  uint32_t count;
  const char* expected;
  uint32_t capacity;
};

class KoStringAssign : public ::testing::TestWithParam<AssignCase> {};

TEST_P(KoStringAssign, GivesTextLengthAndExactCapacity) {
  const AssignCase& c = GetParam();
  KoString s;
  s.Assign(c.text, c.count);
  ASSERT_NE(s.GetText(), nullptr);
  EXPECT_STREQ(s.GetText(), c.expected);
  EXPECT_EQ(s.GetLength(), std::strlen(c.expected));
  // For a non-empty text this is the length plus one for the NUL: three bytes of "abcdef" give
  // capacity 4.
  EXPECT_EQ(s.GetCapacity(), c.capacity);
}

TEST_P(KoStringAssign, OverAnEarlierTextGivesTheSame) {
  const AssignCase& c = GetParam();
  KoString s("previous text");
  s.Assign(c.text, c.count);
  EXPECT_STREQ(s.GetText(), c.expected);
  EXPECT_EQ(s.GetLength(), std::strlen(c.expected));
  // An empty text gives up the buffer; any other keeps the larger one.
  EXPECT_EQ(s.GetCapacity(), c.capacity == 0 ? 0u : 14u);
}

INSTANTIATE_TEST_SUITE_P(Cases, KoStringAssign,
                         ::testing::Values(AssignCase{"NullWithCount", nullptr, 5, "", 0},
                                           AssignCase{"EmptyWithCount", "", 5, "", 0},
                                           AssignCase{"CountZero", "abc", 0, "", 0},
                                           AssignCase{"Prefix", "abcdef", 3, "abc", 4},
                                           AssignCase{"Whole", "abcdef", 6, "abcdef", 7}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(KoString, EmptyStringsShareOneEmptyText) {
  KoString a;
  KoString b(nullptr);
  KoString c("");
  EXPECT_EQ(a.GetCapacity(), 0u);
  EXPECT_EQ(b.GetCapacity(), 0u);
  EXPECT_EQ(c.GetCapacity(), 0u);
  EXPECT_STREQ(a.GetText(), "");
  // Compares addresses, not contents: all three strings point at the same empty text instead of
  // allocating one each.
  EXPECT_EQ(a.GetText(), b.GetText());
  EXPECT_EQ(a.GetText(), c.GetText());
}

TEST(KoString, AssignCopiesCountedBytesWithoutLookingForNul) {
  KoString s;
  s.Assign("a\0b", 3);
  EXPECT_EQ(s.GetLength(), 3u);
  EXPECT_EQ(s.GetCapacity(), 4u);
  // memcmp is needed because a string comparison would stop at the inner NUL. The fourth byte is
  // the terminator added after the three counted ones.
  EXPECT_EQ(std::memcmp(s.GetText(), "a\0b\0", 4), 0);
}

TEST(KoString, ShorterAssignKeepsTheBuffer) {
  KoString s("hello");
  const char* before = s.GetText();
  s.Assign("hi", 2);
  EXPECT_STREQ(s.GetText(), "hi");
  EXPECT_EQ(s.GetLength(), 2u);
  EXPECT_EQ(s.GetCapacity(), 6u);
  EXPECT_EQ(s.GetText(), before);
}

TEST(KoString, LongerAssignTakesExactlyTheRoomNeeded) {
  KoString s("hi");
  s.Assign("hello world", 11);
  EXPECT_STREQ(s.GetText(), "hello world");
  EXPECT_EQ(s.GetCapacity(), 12u);
}

// Source and destination overlap in one buffer: "cde" starts at offset 2 and must move to offset 0
// without being damaged on the way.
TEST(KoString, AssignFromItsOwnText) {
  KoString s("abcdef");
  s.Assign(s.GetText() + 2, 3);
  EXPECT_STREQ(s.GetText(), "cde");
}

// One character and the NUL need 2 bytes, and 20 spare bytes make 22. Adding "yz" then needs only
// 4, so the buffer stays where it is and pointers to it remain valid.
TEST(KoString, AppendKeepsTwentyBytesOfSlack) {
  KoString s;
  s.Append("x");
  EXPECT_STREQ(s.GetText(), "x");
  EXPECT_EQ(s.GetLength(), 1u);
  EXPECT_EQ(s.GetCapacity(), 22u);
  const char* before = s.GetText();
  s.Append("yz");
  EXPECT_STREQ(s.GetText(), "xyz");
  EXPECT_EQ(s.GetLength(), 3u);
  EXPECT_EQ(s.GetCapacity(), 22u);
  EXPECT_EQ(s.GetText(), before);
}

TEST(KoString, AppendGrowsAnExactBufferWithSlack) {
  KoString s("abc");  // capacity 4
  s.Append("de");
  EXPECT_STREQ(s.GetText(), "abcde");
  EXPECT_EQ(s.GetCapacity(), 6u + 20u);
}

TEST(KoString, AppendFillsTheBufferToTheLastByte) {
  KoString s;
  s.Append("x");  // capacity 22
  const std::string fill(20, 'f');
  s.Append(fill.c_str());  // 21 characters and the NUL: exactly full
  EXPECT_EQ(s.GetCapacity(), 22u);
  EXPECT_EQ(s.GetLength(), 21u);
  s.Append("g");
  // 22 characters and the NUL need 23 bytes, one more than the buffer holds, so it grows to 43.
  EXPECT_EQ(s.GetCapacity(), 23u + 20u);
  EXPECT_EQ(std::string(s.GetText()), "x" + fill + "g");
}

// The first append outgrows the 3-byte buffer, so the source must stay readable until it has been
// copied. The second fits in place: its source "bab" ends at the very NUL that the first appended
// byte overwrites, so the length has to be taken before copying.
TEST(KoString, AppendOfItsOwnTextSurvivesGrowth) {
  KoString s("ab");
  s.Append(s.GetText());
  EXPECT_STREQ(s.GetText(), "abab");
  s.Append(s.GetText() + 1);
  EXPECT_STREQ(s.GetText(), "ababbab");
}

TEST(KoString, CopyOwnsItsOwnBuffer) {
  KoString original("abc");
  original.Append("def");  // with slack
  KoString copy(original);
  EXPECT_STREQ(copy.GetText(), "abcdef");
  EXPECT_EQ(copy.GetCapacity(), 7u);  // a copy takes no slack
  EXPECT_NE(copy.GetText(), original.GetText());
  // Changing the original afterwards shows that the copy does not share its buffer.
  original.Assign("x", 1);
  EXPECT_STREQ(copy.GetText(), "abcdef");
}

TEST(KoString, CopyOfEmptyHoldsNoBuffer) {
  KoString empty;
  KoString copy(empty);
  EXPECT_EQ(copy.GetCapacity(), 0u);
  EXPECT_STREQ(copy.GetText(), "");
}

// Assigning a string to itself must not release or rewrite the buffer it is reading from, so
// address, length and capacity all stay the same.
TEST(KoString, SelfAssignmentChangesNothing) {
  KoString s("hello");
  const char* before = s.GetText();
  KoString& alias = s;
  s = alias;
  EXPECT_STREQ(s.GetText(), "hello");
  EXPECT_EQ(s.GetText(), before);
  EXPECT_EQ(s.GetLength(), 5u);
  EXPECT_EQ(s.GetCapacity(), 6u);
}

// Unlike Assign with a count, the assignment operator measures the text: the source holds 5 bytes,
// but only the 2 before the NUL arrive.
TEST(KoString, AssignmentTakesTheTextUpToItsFirstNul) {
  KoString source;
  source.Assign("ab\0cd", 5);
  KoString target("long previous text");
  target = source;
  EXPECT_STREQ(target.GetText(), "ab");
  EXPECT_EQ(target.GetLength(), 2u);
  EXPECT_EQ(target.GetCapacity(), 19u);  // the larger buffer is kept
  KoString empty;
  target = empty;
  // Assigning an empty string gives up the 19-byte buffer instead of keeping it for later.
  EXPECT_EQ(target.GetCapacity(), 0u);
  EXPECT_EQ(target.GetLength(), 0u);
}

struct CopyToCase {
  const char* name;
  const char* text;
  uint32_t size;
  const char* expected;  // the destination's eight bytes afterwards
};

class KoStringCopyTo : public ::testing::TestWithParam<CopyToCase> {};

TEST_P(KoStringCopyTo, CopiesBoundedAndTerminated) {
  const CopyToCase& c = GetParam();
  KoString s(c.text);
  char destination[8];
  // The filler makes untouched bytes visible, so the comparison covers what CopyTo must leave
  // alone as well as what it writes.
  std::memset(destination, '#', sizeof destination);
  s.CopyTo(destination, c.size);
  EXPECT_EQ(std::string(destination, sizeof destination), std::string(c.expected, 8));
}

// With a size of 2 or more, a NUL goes into the last byte of the given size, and copying stops
// after the text's own NUL without padding. "ab" with size 6 therefore writes offsets 0 to 2 and
// offset 5, leaving 3 and 4 as they were. Sizes 0 and 1 write nothing, not even a terminator.
INSTANTIATE_TEST_SUITE_P(Cases, KoStringCopyTo,
                         ::testing::Values(CopyToCase{"Cut", "abcdef", 4, "abc\0####"},
                                           CopyToCase{"SizeOne", "abcdef", 1, "########"},
                                           CopyToCase{"SizeZero", "abcdef", 0, "########"},
                                           CopyToCase{"ShorterStopsAfterNul", "ab", 6,
                                                      "ab\0##\0##"},
                                           CopyToCase{"ExactFit", "abc", 4, "abc\0####"},
                                           CopyToCase{"Empty", "", 3, "\0#\0#####"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(KoString, CopyToNullDestinationDoesNothing) {
  KoString s("abc");
  s.CopyTo(nullptr, 4);
  EXPECT_STREQ(s.GetText(), "abc");
}

struct CompareCase {
  const char* a;
  const char* b;
  bool ignoreCase;
  int32_t expected;
};

class KoStringCompare : public ::testing::TestWithParam<CompareCase> {};

TEST_P(KoStringCompare, AnswersMinusOneZeroOrOne) {
  const CompareCase& c = GetParam();
  EXPECT_EQ(KoString::Compare(c.a, c.b, c.ignoreCase, -1, -1), c.expected);
}

// Cases whose order is the same under every collation.
INSTANTIATE_TEST_SUITE_P(
    Cases, KoStringCompare,
    ::testing::Values(CompareCase{"abc", "ABC", true, 0}, CompareCase{"abc", "abc", false, 0},
                      CompareCase{"abc", "abd", false, -1}, CompareCase{"abd", "abc", false, 1},
                      CompareCase{"ab", "abc", false, -1}, CompareCase{"", "a", false, -1},
                      CompareCase{"Apple", "banana", true, -1},
                      CompareCase{"BANANA", "apple", true, 1}));

// If the lengths counted, the first pair would compare "ab" with "ab" and give 0, and the second
// would compare an empty text with "abc" and give -1.
TEST(KoString, CompareIgnoresTheLengths) {
  EXPECT_EQ(KoString::Compare("abc", "abd", false, 2, 2), -1);
  EXPECT_EQ(KoString::Compare("abc", "abc", false, 0, 3), 0);
}

// Only probes whether the locale can be loaded. The locale object is freed again and the process
// locale stays unchanged.
bool EnglishCollationLoads() {
  locale_t english = newlocale(LC_COLLATE_MASK, "en_US.UTF-8", static_cast<locale_t>(0));
  if (english == static_cast<locale_t>(0)) return false;
  freelocale(english);
  return true;
}

// Under an English collation lower case "a" sorts before "B"; byte order puts
// "B" first. The locale is compiled for the test when the system lacks it, and
// the comparison runs in a fresh process whose environment names it.
TEST(KoStringDeathTest, CompareFollowsTheUserLocaleNotByteOrder) {
  // The fresh process runs this test again: it finds the compiled locale
  // through the environment it inherits.
  constexpr char kCompiledLocale[] = "TINTEX_TEST_LOCPATH";
  // Stays empty when the system already has the locale; then LOCPATH is not set and there is
  // nothing to remove.
  std::string localePath;
  if (const char* compiled = std::getenv(kCompiledLocale)) {
    localePath = compiled;
  } else if (!EnglishCollationLoads()) {
    char pattern[] = "/tmp/tintex_locale_XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    localePath = pattern;
    const std::string command =
        "localedef -i en_US -f UTF-8 " + localePath + "/en_US.UTF-8 >/dev/null 2>&1";
    // A nonzero exit status alone is not taken as failure; the presence of the compiled collation
    // file decides.
    if (std::system(command.c_str()) == -1 ||
        !std::filesystem::exists(localePath + "/en_US.UTF-8/LC_COLLATE")) {
      std::filesystem::remove_all(localePath);
      GTEST_SKIP() << "no en_US.UTF-8 locale and none can be compiled";
    }
    setenv(kCompiledLocale, localePath.c_str(), 1);
  }
  // This style starts the test binary afresh for the child instead of only forking, so the child
  // runs the code above again.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        if (!localePath.empty()) setenv("LOCPATH", localePath.c_str(), 1);
        setenv("LC_ALL", "en_US.UTF-8", 1);
        const bool localeOrder = KoString::Compare("a", "B", false, -1, -1) == -1 &&
                                 KoString::Compare("B", "a", false, -1, -1) == 1 &&
                                 KoString::Compare("abc", "ABC", false, -1, -1) != 0 &&
                                 KoString::Compare("abc", "ABC", true, -1, -1) == 0;
        // Without exit handlers: glibc keeps the LOCPATH list for the process.
        std::_Exit(localeOrder ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
  // Only the parent gets here, because the child leaves through _Exit. The directory must outlive
  // the child, which reads the locale from it.
  if (!localePath.empty()) {
    unsetenv(kCompiledLocale);
    std::filesystem::remove_all(localePath);
  }
}

TEST(KoString, CompareWithCaseRespectedTellsCasesApart) {
  EXPECT_NE(KoString::Compare("abc", "ABC", false, -1, -1), 0);
  // Which case sorts first depends on the locale, so the test only asks that swapping the
  // arguments flips the sign.
  EXPECT_EQ(KoString::Compare("abc", "ABC", false, -1, -1),
            -KoString::Compare("ABC", "abc", false, -1, -1));
}

}  // namespace

namespace {

// A host's string over its own buffer, laid out with the public fields.
TEST(KoStringHostBuffer, FillsTheBufferAndRefusesWhatDoesNotFit) {
  char storage[8] = "xxxxxxx";
  KoStringFields fields = {sizeof storage, storage, 0, 0};
  // The string is only a view of the fields, so no constructor or destructor runs on them.
  KoString& string = *reinterpret_cast<KoString*>(&fields);
  string.Assign("abc", 3);
  EXPECT_STREQ(storage, "abc");
  EXPECT_EQ(fields.length, 3u);
  EXPECT_EQ(fields.buffer, storage);
  // Nine characters and the NUL need 10 bytes but the host's buffer has 8. The string throws
  // instead of replacing a buffer it was given.
  EXPECT_THROW(string.Assign("too long!", 9), KoMemStoreException);
  EXPECT_STREQ(storage, "abc");  // unchanged when it does not fit
  EXPECT_EQ(fields.buffer, storage);
}

}  // namespace
