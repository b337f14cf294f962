/*
 * Runs KoFormatMessage over a table of formats and arguments, then checks its bounds. Conversions
 * it knows are replaced by the next argument, while those it does not know, or cannot fill, are
 * copied to the output as they stand.
 */
#include "foundation/message_format.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Arg = KoMessageArgument;

struct FormatCase {
  const char* name;
  const char* format;
  std::vector<Arg> arguments;
  const char* expected;
};

class Format : public ::testing::TestWithParam<FormatCase> {};

TEST_P(Format, FillsOnlyKnownConversions) {
  char out[64];
  KoFormatMessage(out, sizeof out, GetParam().format, GetParam().arguments);
  EXPECT_STREQ(out, GetParam().expected);
}

// A conversion that is copied uses up no argument. In KindMismatchCopied, "%ld" does not accept
// the text and is copied, so the following "%s" still receives "t".
INSTANTIATE_TEST_SUITE_P(
    Cases, Format,
    ::testing::Values(
        FormatCase{"Plain", "no conversions", {}, "no conversions"},
        FormatCase{
            "TextAndLong", "'%s' (%ld)", {Arg::Text("a.txt"), Arg::Integer(-12)}, "'a.txt' (-12)"},
        FormatCase{"Int", "%d", {Arg::Integer(2147483647)}, "2147483647"},
        FormatCase{"Characters", "%c%c", {Arg::Character('O'), Arg::Character('K')}, "OK"},
        FormatCase{"Percent", "100%% %s", {Arg::Text("x")}, "100% x"},
        FormatCase{
            "UnknownCopied", "%x %n %p %5s %lx %ls", {Arg::Text("x")}, "%x %n %p %5s %lx %ls"},
        FormatCase{"MissingArgument", "%s %s", {Arg::Text("one")}, "one %s"},
        FormatCase{"KindMismatchCopied", "%ld %s", {Arg::Text("t")}, "%ld t"},
        FormatCase{"NullText", "[%s]", {Arg::Text(nullptr)}, "[]"},
        FormatCase{"TrailingPercent", "50%", {}, "50%"},
        FormatCase{"ExtraArgumentsIgnored", "%s", {Arg::Text("a"), Arg::Integer(1)}, "a"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(FormatBounds, CutsAtTheLastByteAndNeverWritesBeyond) {
  char out[8];
  out[7] = '#';
  const Arg xyz[] = {Arg::Text("XYZ")};
  // Size 6 leaves room for five characters and the NUL: "abc" and the first two letters of the
  // argument.
  KoFormatMessage(out, 6, "abc%sdef", xyz);
  EXPECT_STREQ(out, "abcXY");
  EXPECT_EQ(out[7], '#');
  KoFormatMessage(out, 1, "abc", {});
  EXPECT_STREQ(out, "");
}

}  // namespace
