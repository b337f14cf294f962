// The grammar and values of the DNRS form, every error number, and the
// record a parse builds.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "density/density.h"
#include "dnrs_text.h"
#include "foundation/ko_exception.h"

namespace {

using dnrs::Channel;
using dnrs::Filter;
using dnrs::Head;
using dnrs::Mode;
using dnrs::Numbers;
using dnrs::Quote;

// The parser works on the caller's characters, but the filter must hold its own copies: several
// tests pass a temporary text and read the names after it is gone.
std::unique_ptr<KaDensityFilter> Parse(const std::string& text) {
  KaDensityParser parser(text.data(), static_cast<uint32_t>(text.size()));
  return parser.Parse();
}

// "ok", "lex N" or "parse N".
std::string Outcome(const std::string& text) {
  // Lexer and parser errors are numbered separately, so the prefix is needed to tell "lex 1" from
  // "parse 1". In the cases below, parse 0 is a missing magic, 1 a value that is absent or not a
  // quoted string, 2 a keyword other than the one required, and 3 a value with wrong contents. The
  // tag is an exception: it may be a plain word, and at the end of the text it gives 3, not 1.
  try {
    Parse(text);
    return "ok";
  } catch (KaDensLexException& exception) {
    return "lex " + std::to_string(exception.GetNumber());
  } catch (KaDensParseException& exception) {
    return "parse " + std::to_string(exception.GetNumber());
  }
}

struct OutcomeCase {
  const char* name;
  std::string text;
  std::string outcome;
};

// The accepted order is the magic, an optional tag group, the required filter_items, an optional
// filter_name, the channel blocks, the range table and the mode group. Within a group the keywords
// have a fixed order too, and only long_name may be left out of the tag group. Words that match no
// expected element after filter_items end the filter without an error.
class Grammar : public ::testing::TestWithParam<OutcomeCase> {};

TEST_P(Grammar, Outcome) { EXPECT_EQ(Outcome(GetParam().text), GetParam().outcome) << GetParam().text; }

// The shortest text that parses. Cases append one element to it, so that a failure comes from that
// element alone.
const std::string kMinimal = "DNRS filter_items \"32\"";

// Counts keep their low 16 bits: 65568 = 65536 + 32 passes as 32. Weights must number at least 32
// and extra ones are ignored. Blocks are all or none: two channels with no block pass, two with
// one block fail. The parser reads one token past a value to see which optional element follows,
// so an unclosed quote there raises lex 1. Nothing follows the mode name, so its parser stops, yet
// the lexer still looks past blanks for another segment of that string; the comment in the passing
// case prevents this.
INSTANTIATE_TEST_SUITE_P(
    Cases, Grammar,
    ::testing::Values(
        // the magic
        OutcomeCase{"EmptyText", "", "parse 0"},
        OutcomeCase{"CommentThenMagic", "// a filter\n" + kMinimal, "ok"},
        OutcomeCase{"MagicInLowerCase", "dnrs filter_items \"32\"", "parse 0"},
        OutcomeCase{"MagicAsString", "\"DNRS\" filter_items \"32\"", "parse 0"},
        OutcomeCase{"Minimal", kMinimal, "ok"},
        OutcomeCase{"OnlyMagic", "DNRS", "parse 2"},
        // item count
        OutcomeCase{"ItemCountMissing", "DNRS filter_items", "parse 1"},
        OutcomeCase{"ItemCountAsWord", "DNRS filter_items 32", "parse 1"},
        OutcomeCase{"ItemCount31", "DNRS filter_items \"31\"", "parse 3"},
        OutcomeCase{"ItemCountLow16Bits", "DNRS filter_items \"65568\"", "ok"},
        OutcomeCase{"ItemKeywordMisspelt", "DNRS filter_item \"32\"", "parse 2"},
        OutcomeCase{"TagGroupThenRangeTable", Head().substr(0, Head().find(" filter_items")) + " range_table " +
                                                   Quote(Numbers(32, "1")),
                    "parse 2"},
        // tag group
        OutcomeCase{"TagAsWord", "DNRS tag DFST name \"N\" filter_channels \"1\" filter_items \"32\"", "ok"},
        OutcomeCase{"TagOfThree", Head("DFS"), "parse 3"},
        OutcomeCase{"TagOfFive", Head("DFSTX"), "parse 3"},
        OutcomeCase{"TagAtTheEnd", "DNRS tag", "parse 3"},
        OutcomeCase{"NameKeywordMissing", "DNRS tag \"TEST\" filter_channels \"1\"", "parse 2"},
        OutcomeCase{"NameAsWord", "DNRS tag \"TEST\" name Test", "parse 1"},
        OutcomeCase{"LongNameAsWord", "DNRS tag \"TEST\" name \"T\" long_name Long", "parse 1"},
        OutcomeCase{"ChannelsKeywordMissing", "DNRS tag \"TEST\" name \"T\" filter_items \"32\"", "parse 2"},
        OutcomeCase{"Channels9", Head("TEST", "T", "9"), "parse 3"},
        OutcomeCase{"Channels0", Head("TEST", "T", "0"), "parse 3"},
        OutcomeCase{"ChannelsNotANumber", Head("TEST", "T", "four"), "parse 3"},
        OutcomeCase{"ChannelsNegative", Head("TEST", "T", "-1"), "parse 3"},
        OutcomeCase{"ChannelsWithTrailingLetter", Head("TEST", "T", " 4x"), "ok"},
        OutcomeCase{"ChannelsSaturate", Head("TEST", "T", "99999999999"), "parse 3"},
        // channel blocks
        OutcomeCase{"OneChannel", Filter(), "ok"},
        OutcomeCase{"Weights31", Head() + Channel(Numbers(31)), "parse 3"},
        OutcomeCase{"Weights33", Head() + Channel(Numbers(33)), "ok"},
        OutcomeCase{"DecimalComma", Head() + Channel(Numbers(16) + " 0,5 " + Numbers(15)), "parse 3"},
        OutcomeCase{"CommaBetweenWeights", Head() + Channel("0.5, " + Numbers(31)), "parse 3"},
        OutcomeCase{"WeightWithExponent", Head() + Channel(Numbers(31) + " 5e-1"), "parse 3"},
        OutcomeCase{"WeightsAsWord", Head() + " channel_data 0.5", "parse 1"},
        OutcomeCase{"TitleKeywordMissing", Head() + " channel_data " + Quote(Numbers(32)) + " channel_format \"f\"",
                    "parse 2"},
        OutcomeCase{"FormatKeywordMissing",
                    Head() + " channel_data " + Quote(Numbers(32)) + " channel_title \"t\" channel_name \"n\"",
                    "parse 2"},
        OutcomeCase{"NameAsWordInBlock", Head() + " channel_data " + Quote(Numbers(32)) +
                                             " channel_title \"t\" channel_format \"f\" channel_name n",
                    "parse 1"},
        OutcomeCase{"SecondBlockMissing", Head("TEST", "T", "2") + Channel(Numbers(32)), "parse 2"},
        OutcomeCase{"ChannelsWithoutBlocks", Head("TEST", "T", "2"), "ok"},
        OutcomeCase{"BlockWithoutChannelsIsLeftUnread", kMinimal + " channel_data \"x\"", "ok"},
        // range table
        OutcomeCase{"RangeTable", Filter() + " range_table " + Quote(Numbers(32, "1")), "ok"},
        OutcomeCase{"RangeTable31", Filter() + " range_table " + Quote(Numbers(31, "1")), "parse 3"},
        OutcomeCase{"RangeTableNegative", Filter() + " range_table " + Quote("-1 " + Numbers(31, "1")), "parse 3"},
        OutcomeCase{"RangeTableAsWord", kMinimal + " range_table 1", "parse 1"},
        // mode group
        OutcomeCase{"Mode", Filter() + Mode(), "ok"},
        OutcomeCase{"ModeTagAsWord", kMinimal + " mode_tag MODE", "parse 1"},
        OutcomeCase{"ModeTagOfTwo", kMinimal + Mode("MO"), "parse 3"},
        OutcomeCase{"ModeTypeMissing", kMinimal + " mode_tag \"MODE\" mode_name \"M\"", "parse 2"},
        OutcomeCase{"ModeTypeOfFive", kMinimal + " mode_tag \"MODE\" mode_type \"TYPES\" mode_name \"M\"", "parse 3"},
        OutcomeCase{"ModeNameMissing", kMinimal + " mode_tag \"MODE\" mode_type \"TYPE\" mode_name", "parse 1"},
        // what is and is not read after an element
        OutcomeCase{"NothingReadAfterModeName", kMinimal + Mode() + " // c\n\"unclosed", "ok"},
        OutcomeCase{"TokenAfterValueIsRead", kMinimal + " // c\n\"unclosed", "lex 1"},
        // A quote right after a value continues that value.
        OutcomeCase{"UnclosedSegmentAfterModeName", kMinimal + Mode() + " \"unclosed", "lex 1"},
        OutcomeCase{"TrailingWordsIgnored", kMinimal + " anything else", "ok"},
        OutcomeCase{"NameOf767", Head("TEST", std::string(767, 'n')), "ok"},
        OutcomeCase{"NameOf768", Head("TEST", std::string(768, 'n')), "lex 2"},
        // a NUL ends the text
        OutcomeCase{"NulAfterTheFilter", kMinimal + std::string("\0garbage \"", 10), "ok"},
        OutcomeCase{"NulInsideTheFilter", std::string("DNRS filter_items\0 \"32\"", 23), "parse 1"}),
    [](const auto& info) { return std::string(info.param.name); });

// Without a tag group there are no channels, and the arrays that depend on the channel count stay
// null, not empty. Code that uses a filter must therefore check the count, or the pointer, before
// it reads weights or titles. A null rangeTable means that the text had none, and singleItem is
// then -1.
TEST(Parser, MinimalFilterIsEmpty) {
  const auto filter = Parse(kMinimal);
  EXPECT_EQ(filter->tag, 0u);
  EXPECT_STREQ(filter->name.GetText(), "");
  EXPECT_STREQ(filter->longName.GetText(), "");
  EXPECT_STREQ(filter->filterName.GetText(), "");
  EXPECT_EQ(filter->channelCount, 0);
  EXPECT_EQ(filter->channelTitles, nullptr);
  EXPECT_EQ(filter->weights, nullptr);
  EXPECT_EQ(filter->rangeTable, nullptr);
  EXPECT_EQ(filter->modeTag, 0u);
  EXPECT_EQ(filter->modeType, 0u);
  EXPECT_EQ(filter->flags, 0);
  EXPECT_EQ(filter->singleItem, -1);
}

TEST(Parser, FullFilter) {
  std::string weights0, weights1;
  for (int i = 0; i < 32; ++i) {
    // The first channel gets 0.25, 1.25 and so on to 31.25, the second 0, -1 and so on to -31.
    // Every weight in the filter is thus different, and a swapped channel or a shifted index shows
    // up. The blank after the last number is accepted.
    weights0 += std::to_string(i) + ".25 ";
    weights1 += "-" + std::to_string(i) + " ";
  }
  const std::string text = "DNRS tag DFSX name \"Status X\" long_name \"Status X long\" filter_channels \"2\"\n"
                           "filter_items \"32\" filter_name \"X filter\"\n" +
                           Channel(weights0, "X C", "Cyan") + Channel(weights1, "M", "Magenta") + Mode("MODE", "Fast");
  const auto filter = Parse(text);
  // A tag is packed with its first character in the highest byte: D, F, S and X are 0x44, 0x46,
  // 0x53 and 0x58, which gives 0x44465358. The mode tag and the mode type are packed in the same
  // way.
  EXPECT_EQ(filter->tag, 0x44465358u);
  EXPECT_STREQ(filter->name.GetText(), "Status X");
  EXPECT_STREQ(filter->longName.GetText(), "Status X long");
  EXPECT_STREQ(filter->filterName.GetText(), "X filter");
  ASSERT_EQ(filter->channelCount, 2);
  EXPECT_STREQ(filter->channelTitles[0].GetText(), "X C");
  EXPECT_STREQ(filter->channelTitles[1].GetText(), "M");
  EXPECT_STREQ(filter->channelFormats[1].GetText(), "#0.00");
  EXPECT_STREQ(filter->channelNames[1].GetText(), "Magenta");
  for (int i = 0; i < 32; ++i) {
    EXPECT_EQ(filter->weights[i], static_cast<float>(i + 0.25)) << i;
    // Weights of all channels lie in one array, 32 for each channel in the order of the blocks, so
    // sample i of channel c is at 32 * c + i.
    EXPECT_EQ(filter->weights[32 + i], static_cast<float>(-i)) << i;
  }
  EXPECT_EQ(filter->modeTag, 0x4D4F4445u);
  EXPECT_EQ(filter->modeType, 0x54595045u);
  EXPECT_STREQ(filter->modeName.GetText(), "Fast");
}

// A tag group without long_name and a text without filter_name take the name for both, so they are
// empty only when the name is.
TEST(Parser, LongAndFilterNamesDefaultToTheName) {
  const auto filter = Parse(Filter("TEST", "Test"));
  EXPECT_STREQ(filter->longName.GetText(), "Test");
  EXPECT_STREQ(filter->filterName.GetText(), "Test");
}

// The count alone is enough to create the arrays. All 3 * 32 = 96 weights are zero and the texts
// are empty, so such a channel can be read like any other.
TEST(Parser, ChannelsWithoutBlocksKeepZeroWeightsAndEmptyStrings) {
  const auto filter = Parse(Head("TEST", "T", "3"));
  ASSERT_EQ(filter->channelCount, 3);
  for (int i = 0; i < 3 * 32; ++i) EXPECT_EQ(filter->weights[i], 0.0f);
  EXPECT_STREQ(filter->channelTitles[2].GetText(), "");
}

TEST(Parser, ChannelCountIsTheIntegerBeforeOtherCharacters) {
  // Leading blanks are skipped and the number ends at the first character that is not a digit, so
  // " 4x" is 4. Weights are stricter, as a stray letter in them is an error.
  EXPECT_EQ(Parse(Head("TEST", "T", " 4x"))->channelCount, 4);
  EXPECT_EQ(Parse(Head("TEST", "T", "+2"))->channelCount, 2);
  // The low 16 bits count: 65537 is one channel.
  EXPECT_EQ(Parse(Head("TEST", "T", "65537"))->channelCount, 1);
}

TEST(Parser, WeightRunsLongerThan32CharactersAreSplit) {
  // 33 characters: "0.0000…" of 32, then "5" starts the next number.
  const std::string run = "0." + std::string(30, '0') + "5";
  // The long run counts as two numbers, so 2 + 30 = 32 weights are found and the block is
  // complete. Taken as one number it would leave 31, and the parse would fail with number 3.
  const auto filter = Parse(Head() + Channel(run + " " + Numbers(30, "0.25")));
  EXPECT_EQ(filter->weights[0], 0.0f);
  EXPECT_EQ(filter->weights[1], 5.0f);
  EXPECT_EQ(filter->weights[2], 0.25f);
}

TEST(Parser, SegmentsSeparatedByBlanksFormOneValue) {
  // The segments are joined with nothing between them, so the blank before the first closing quote
  // is needed. Without it the last number of one segment and the first of the next would run
  // together as "0.50000.5000".
  const std::string joined = Head() + " channel_data \"" + Numbers(16) + " \"  \"" + Numbers(16) + "\"" +
                             " channel_title \"C\" channel_format \"f\" channel_name \"n\"";
  EXPECT_EQ(Outcome(joined), "ok");
  // A comment between the segments ends the value after the first.
  const std::string split = Head() + " channel_data \"" + Numbers(16) + " \" // c\n \"" + Numbers(16) + "\"" +
                            " channel_title \"C\" channel_format \"f\" channel_name \"n\"";
  // The value has only 16 weights when the comment ends it. The count is checked before the next
  // token is compared with channel_title, so the result is 3 and not 2.
  EXPECT_EQ(Outcome(split), "parse 3");
}

// singleItem is the index of the one table value that is not zero. It stays -1 when there are none
// or several, and also for the filter with four channels, whose table is the same as in the first
// case. The table itself is stored in every case.
TEST(Parser, RangeTableAndSingleItem) {
  struct Case {
    const char* name;
    std::string channels;
    std::string blocks;
    std::string table;
    int singleItem;
    uint16_t atFive;
  };
  std::string oneAtFive = Numbers(5, "0") + " 7 " + Numbers(26, "0");
  std::string twoNonZero = "1 " + Numbers(4, "0") + " 7 " + Numbers(26, "0");
  // Table values are read as the integer at their start: "abc" and "z" give 0 and "7x" gives 7.
  // Letters are therefore accepted here, although a negative value is refused.
  std::string lettersAreZero = Numbers(5, "abc") + " 7x " + Numbers(26, "z");
  const Case cases[] = {
      {"OneNonZeroOnOneChannel", "1", Channel(Numbers(32)), oneAtFive, 5, 7},
      {"TwoNonZero", "1", Channel(Numbers(32)), twoNonZero, -1, 7},
      {"FourChannels", "4", Channel(Numbers(32)) + Channel(Numbers(32)) + Channel(Numbers(32)) + Channel(Numbers(32)),
       oneAtFive, -1, 7},
      {"LettersConvertToZero", "1", Channel(Numbers(32)), lettersAreZero, 5, 7},
      {"AllZero", "1", Channel(Numbers(32)), Numbers(32, "0"), -1, 0},
  };
  // The block text has to match the channel count of the case, since a filter with some but not
  // all of its blocks does not parse.
  for (const Case& c : cases) {
    const auto filter = Parse(Head("TEST", "T", c.channels) + c.blocks + " range_table " + Quote(c.table));
    ASSERT_NE(filter->rangeTable, nullptr) << c.name;
    EXPECT_EQ(filter->singleItem, c.singleItem) << c.name;
    EXPECT_EQ(filter->rangeTable[5], c.atFive) << c.name;
  }
  // Without channels too.
  const auto noChannels = Parse(kMinimal + " range_table " + Quote(oneAtFive));
  // A filter with no channels still gets its single item, so the -1 of the four-channel case comes
  // from having several channels and not from lacking exactly one.
  EXPECT_EQ(noChannels->singleItem, 5);
  // Values keep their low 16 bits.
  const auto wide = Parse(kMinimal + " range_table " + Quote("65541 " + Numbers(31, "0")));
  // 65541 = 65536 + 5, so the stored value is 5.
  EXPECT_EQ(wide->rangeTable[0], 5);
}

TEST(Parser, TextWithoutTerminatorIsReadWithinItsLength) {
  // Sized exactly: a read past the end is caught by AddressSanitizer.
  const std::string texts[] = {kMinimal, Filter() + Mode(), "DNRS filter_items \"32", "DNRS tag DFS"};
  // The third text ends inside a string, which the lexer reports before the parser sees a value.
  // The fourth ends inside a tag of three characters, which is a complete word to the lexer and
  // has the wrong length for the parser.
  const std::string expected[] = {"ok", "ok", "lex 1", "parse 3"};
  for (size_t i = 0; i < std::size(texts); ++i) {
    // The parser gets the bytes of a vector because std::string keeps a NUL after its text, and
    // that NUL would make a read past the end look like a normal stop.
    const std::vector<char> buffer(texts[i].begin(), texts[i].end());
    std::string outcome;
    // The outcome is built here and not by Outcome, because that function takes a std::string and
    // would bring the terminator back.
    try {
      KaDensityParser parser(buffer.data(), static_cast<uint32_t>(buffer.size()));
      parser.Parse();
      outcome = "ok";
    } catch (KaDensLexException& exception) {
      outcome = "lex " + std::to_string(exception.GetNumber());
    } catch (KaDensParseException& exception) {
      outcome = "parse " + std::to_string(exception.GetNumber());
    }
    EXPECT_EQ(outcome, expected[i]) << texts[i];
  }
}

}  // namespace
