/*
 * Pins down the text forms of numbers in both directions: parsing and formatting of single values,
 * then the scanning helpers that walk through a longer text. Each test runs a table of inputs and
 * expects both the value or text and the number of characters used, where 0 from a parser means
 * rejection. KaScanNumber builds on the rules of KaParseReal, and the scanning calls take a count
 * of remaining characters that bounds them even without a terminating NUL.
 */
#include <cmath>
#include <cstring>
#include <limits>
#include <string>

#include <gtest/gtest.h>

#include "colorimetry/colorimetry.h"
#include "colorimetry/text_scan.h"

namespace {

struct ParseCase {
  const char* text;
  int consumed;  // 0: rejected
  double value;
};

// A number must end at white space or the NUL; any other character rejects the whole text, as does
// a second point. The count excludes the blank that ended it, so "12.5 " uses 4. A lone sign or
// point is accepted as zero.
TEST(ParseReal, Cases) {
  const ParseCase cases[] = {
      {"12.5 ", 4, 12.5},
      {"12.5", 4, 12.5},
      {"-7", 2, -7.0},
      {"-7\tx", 2, -7.0},
      {"0.25\n", 4, 0.25},
      {"42", 2, 42.0},
      {".5", 2, 0.5},
      {"5.", 2, 5.0},
      {"-", 1, 0.0},
      {".", 1, 0.0},
      {"1.2.3", 0, 0},
      {"", 0, 0},
      {" 1", 0, 0},
      {"+1", 0, 0},
      {"1,5", 0, 0},
      {"1e3", 0, 0},
      {"--1", 0, 0},
      {"1-", 0, 0},
      // The accumulator stops short of 2147483647: after the point the digit is left unread ...
      {"2147483.64799", 10, 2147483.64},
      {"0.21474836479", 11, 0.214748364},
      {"214748364.6", 11, 214748364.6},
      {"214748364.7", 10, 214748364.0},
      // ... before it the number is rejected.
      {"2147483646", 10, 2147483646.0},
      {"2147483647", 0, 0},
      {"99999999999", 0, 0},
      // Leading zeros cost nothing, and the power of ten is taken for any count of decimals.
      {"0.000000000000000000000000000001", 32, 1e-30},
      {"000000000000000000000000000000012", 33, 12.0},
  };
  for (const ParseCase& c : cases) {
    // The starting value matches no expected result, so a parser that reports success without
    // storing anything is caught.
    double value = -123.0;
    EXPECT_EQ(KaParseReal(c.text, &value), c.consumed) << '"' << c.text << '"';
    if (c.consumed > 0) {
      EXPECT_DOUBLE_EQ(value, c.value) << '"' << c.text << '"';
    }
  }
}

TEST(ParseReal, LeavesTheValueOnFailure) {
  double value = 3.0;
  EXPECT_EQ(KaParseReal("1.2.", &value), 0);
  EXPECT_EQ(value, 3.0);
}

struct FormatCase {
  double value;
  int decimals;
  const char* text;
};

// Decimals are reduced until the value, shifted by that power of ten, fits in 2147483647. Thus
// 123456.789 keeps four, since 1234567890 fits and ten times that does not, and 0.125 keeps ten.
// The point is written even with no decimals, and a negative value that rounds to zero keeps its
// sign.
TEST(FormatReal, Cases) {
  const FormatCase cases[] = {
      {0.5, 7, "0.5000000"},
      {0.0, 7, "0.0000000"},
      {-0.00000001, 7, "-0.0000000"},
      {-0.25, 7, "-0.2500000"},
      {1.0, 7, "1.0000000"},
      {0.125, 2, "0.13"},  // half up
      {0.00000004, 7, "0.0000000"},
      {12.5, 0, "13."},
      {0.0, 0, "0."},
      {7.0, 0, "7."},
      {123456.789, 7, "123456.7890"},  // six digits before the point keep four decimals
      {2147483647.0, 7, "2147483647."},
      {-2147483647.4, 3, "-2147483647."},
      {0.001, 2, "0.00"},
      {0.125, 34, "0.1250000000"},
      {3.25, 2, "3.25"},
  };
  for (const FormatCase& c : cases) {
    char buffer[kKaRealTextSize];
    const int written = KaFormatReal(c.value, c.decimals, buffer);
    EXPECT_STREQ(buffer, c.text) << c.value << " with " << c.decimals;
    EXPECT_EQ(written, static_cast<int>(std::strlen(c.text)));
  }
}

// Values without a text form, and decimals outside 0..34, stay inside the buffer.
TEST(FormatReal, UndefinedInputsHaveABoundedText) {
  // The limit applies after rounding: 2147483647.5 becomes 2147483648 and has no text, while
  // 2147483647.4 still does. Negative decimals act as 0, and 99 is cut to the nine that fit for
  // 0.5.
  const FormatCase cases[] = {
      {std::numeric_limits<double>::quiet_NaN(), 7, "????"},
      {std::numeric_limits<double>::infinity(), 7, "????"},
      {-std::numeric_limits<double>::infinity(), 7, "????"},
      {2147483647.5, 0, "????"},
      {-1e300, 0, "????"},
      {1.5, -3, "2."},
      {0.5, 99, "0.500000000"},
  };
  for (const FormatCase& c : cases) {
    // The extra bytes hold a known filler, so a write just past the official size shows up in the
    // last check.
    char buffer[kKaRealTextSize + 8];
    std::memset(buffer, 'x', sizeof buffer);
    const int written = KaFormatReal(c.value, c.decimals, buffer);
    EXPECT_STREQ(buffer, c.text) << c.value << " with " << c.decimals;
    EXPECT_EQ(written, static_cast<int>(std::strlen(c.text)));
    EXPECT_EQ(buffer[kKaRealTextSize], 'x');
  }
}

// The tiny value allows all 34 decimals, which with the sign, the zero and the point makes 37
// characters plus the NUL.
TEST(FormatReal, LongestTextFillsTheBuffer) {
  char buffer[kKaRealTextSize];
  EXPECT_EQ(KaFormatReal(-1e-30, 34, buffer), kKaRealTextSize - 1);
}

// INT32_MIN is included because its magnitude does not fit in int32_t, so simply negating it would
// overflow.
TEST(FormatInteger, Cases) {
  const struct {
    int32_t value;
    const char* text;
  } cases[] = {{0, "0"}, {7, "7"}, {-42, "-42"}, {2147483647, "2147483647"}, {INT32_MIN, "-2147483648"}};
  for (const auto& c : cases) {
    char buffer[16];
    EXPECT_EQ(KaFormatInteger(c.value, buffer), static_cast<int>(std::strlen(c.text)));
    EXPECT_STREQ(buffer, c.text);
  }
}

struct SkipCase {
  const char* text;
  uint32_t remaining;
  size_t skipped;
};

// A comment runs up to its line end, which is then skipped as an ordinary blank, so blanks and
// comments may alternate. In " //" the blank is taken first, leaving two characters, too few for a
// comment.
TEST(SkipBlanks, Cases) {
  const SkipCase cases[] = {
      {"  \t\r\n1", 6, 5},
      {"1", 1, 0},
      {"", 0, 0},
      {"// note\n2", 9, 8},
      {"//\r\n2", 5, 4},
      {" // a\n // b\n3", 13, 12},
      {"//x", 3, 3},
      // Fewer than three characters left: "//" is not a comment.
      {"//", 2, 0},
      {" //", 3, 1},
      // The count bounds the skip, and so does the NUL.
      {"     7", 2, 2},
      {"// comment runs on", 5, 5},
      {"  \0  ", 5, 2},
  };
  for (const SkipCase& c : cases) {
    uint32_t remaining = c.remaining;
    const char* end = KaSkipBlanks(c.text, &remaining);
    EXPECT_EQ(static_cast<size_t>(end - c.text), c.skipped) << '"' << c.text << '"';
    // Pointer and count must move together, or the next scan would run past the end of the text.
    EXPECT_EQ(remaining, c.remaining - c.skipped) << '"' << c.text << '"';
  }
}

struct ScanCase {
  const char* text;
  uint32_t remaining;
  uint32_t consumed;
  double value;
};

// A run ends at a blank, a comma, a slash or the count, and is accepted only if KaParseReal uses
// all of it. For "0.21474836479" that call would stop after 11 of 13 characters, so the result is
// 0.
TEST(ScanNumber, Cases) {
  // Exactly 64 characters long, with the 5 in decimal place 62. These strings have to outlive the
  // table, which keeps only their character pointers.
  const std::string sixtyFour = "0." + std::string(61, '0') + "5";
  const std::string sixtyFive = sixtyFour + "7";
  const ScanCase cases[] = {
      {"0.0061\n0.0143", 13, 6, 0.0061},
      {"-1.5 x", 6, 4, -1.5},
      {"12,5", 4, 2, 12.0},
      {"3//c", 4, 1, 3.0},
      {"1.25", 2, 2, 1.0},  // the count ends the run
      {"abc", 3, 0, 0},     // a run with letters is not a number
      {"1e5", 3, 0, 0},
      {"1-2", 3, 0, 0},
      {"1.2.3", 5, 0, 0},
      {"", 0, 0, 0},
      {" 1", 2, 0, 0},
      {",1", 2, 0, 0},
      {"2147483647", 10, 0, 0},
      {"0.21474836479", 13, 0, 0},  // KaParseReal stops early: not accepted whole
      {sixtyFour.c_str(), 64, 64, 5e-62},
      // Runs are cut at 64 characters.
      {sixtyFive.c_str(), 65, 64, 5e-62},
  };
  for (const ScanCase& c : cases) {
    double value = -99.0;
    EXPECT_EQ(KaScanNumber(c.text, c.remaining, &value), c.consumed) << '"' << c.text << '"';
    if (c.consumed > 0) {
      EXPECT_DOUBLE_EQ(value, c.value) << '"' << c.text << '"';
    }
  }
}

}  // namespace
