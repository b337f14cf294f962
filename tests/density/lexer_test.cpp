// Tokens of the DNRS text form: words, strings of adjacent segments,
// comments, limits, and texts that end without a NUL or hold one.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "density/density.h"
#include "foundation/ko_exception.h"

namespace {

// "w:text" for a word, "s:text" for a string; the end token is left out.
std::vector<std::string> Tokens(const std::string& text) {
  // The length is passed separately, so a text with a NUL inside reaches the lexer whole and the
  // lexer itself must decide where it ends.
  KaDensityLexer lexer(text.data(), static_cast<uint32_t>(text.size()));
  std::vector<std::string> tokens;
  KaDensityToken token;
  for (;;) {
    lexer.Next(token);
    if (token.kind == KaDensityToken::kEnd) return tokens;
    // The length must agree with a count up to the first NUL, so the token text is terminated and
    // holds no NUL of its own.
    EXPECT_EQ(token.length, std::string(token.text).size());
    tokens.push_back((token.kind == KaDensityToken::kWord ? "w:" : "s:") + std::string(token.text));
  }
}

// The number of the lexer exception the text raises, or -1.
int LexError(const std::string& text) {
  // The tokens are dropped, as only the exception matters here. Number 1 stands for a string that
  // is not closed and number 2 for a token that is too long.
  try {
    Tokens(text);
  } catch (KaDensLexException& exception) {
    return exception.GetNumber();
  }
  return -1;
}

struct TokenCase {
  const char* name;
  std::string text;
  std::vector<std::string> tokens;
};

class Lexer : public ::testing::TestWithParam<TokenCase> {};

TEST_P(Lexer, Tokens) { EXPECT_EQ(Tokens(GetParam().text), GetParam().tokens); }

// 767 characters is the longest token accepted, for words and for strings alike; the error cases
// use 768 to step just over it.
const std::string k767(767, 'x');

// A quote opens a string only at the start of a token, and "//" opens a comment only there; inside
// a word both are ordinary characters. White space between two strings joins them into one token,
// line breaks included, but a comment keeps them apart. The case with a quote after the NUL would
// raise error 1 if the lexer read on.
INSTANTIATE_TEST_SUITE_P(
    Cases, Lexer,
    ::testing::Values(
        TokenCase{"Empty", "", {}},
        TokenCase{"OnlyWhiteSpace", " \t\n\v\f\r", {}},
        TokenCase{"WordsAndStrings", "DNRS  tag \"DFST\"\nname\t\"Status T\"",
                  {"w:DNRS", "w:tag", "s:DFST", "w:name", "s:Status T"}},
        TokenCase{"EmptyString", "\"\" a", {"s:", "w:a"}},
        TokenCase{"QuotesAndSlashesBelongToWords", "ab\"cd e//f", {"w:ab\"cd", "w:e//f"}},
        TokenCase{"CommentBeforeAToken", "// first\n  // second\r\nDNRS", {"w:DNRS"}},
        TokenCase{"CommentRunsToTheEnd", "a // no line break", {"w:a"}},
        TokenCase{"SingleSlashStartsAWord", "/a", {"w:/a"}},
        TokenCase{"AdjacentSegmentsAreOneString", "\"0.1 0.2 \"   \"0.3\" x", {"s:0.1 0.2 0.3", "w:x"}},
        TokenCase{"SegmentsAreJoinedAsTheyAre", "\"ab\"\"cd\"", {"s:abcd"}},
        TokenCase{"SegmentsOnSeparateLines", "\"a\"\n\r\n\"b\"", {"s:ab"}},
        TokenCase{"CommentSeparatesSegments", "\"0.1 0.2 \" // c\n\"0.3\"", {"s:0.1 0.2 ", "s:0.3"}},
        TokenCase{"LongestWord", k767, {"w:" + k767}},
        TokenCase{"LongestStringInSegments", "\"" + k767.substr(0, 400) + "\" \"" + k767.substr(400) + "\"",
                  {"s:" + k767}},
        // A NUL ends the text: a word stops there and nothing after it is read.
        TokenCase{"NulEndsAWord", std::string("ab\0cd ef", 8), {"w:ab"}},
        TokenCase{"NulAfterWhiteSpace", std::string("ab \0\"", 5), {"w:ab"}}),
    [](const auto& info) { return std::string(info.param.name); });

struct ErrorCase {
  const char* name;
  std::string text;
  int number;
};

class LexerError : public ::testing::TestWithParam<ErrorCase> {};

TEST_P(LexerError, Raises) { EXPECT_EQ(LexError(GetParam().text), GetParam().number); }

// The limit applies to the joined string: 700 + 68 = 768 fails although each segment is short
// enough. In the last case the limit is passed before the end of the text is reached, so the
// length error wins over the missing quote. A NUL inside a string counts as the end of the text
// and leaves the string open.
INSTANTIATE_TEST_SUITE_P(
    Cases, LexerError,
    ::testing::Values(ErrorCase{"StringAtTheEnd", "a \"open", 1}, ErrorCase{"LineFeedInAString", "\"a\nb\"", 1},
                      ErrorCase{"CarriageReturnInAString", "\"a\rb\"", 1},
                      ErrorCase{"SecondSegmentUnclosed", "\"a\" \"b", 1},
                      ErrorCase{"NulInAString", std::string("\"a\0b\"", 5), 1},
                      ErrorCase{"WordOf768", std::string(768, 'x'), 2},
                      ErrorCase{"StringOf768", "\"" + std::string(768, 'x') + "\"", 2},
                      ErrorCase{"SegmentsOf768", "\"" + std::string(700, 'x') + "\" \"" + std::string(68, 'x') + "\"", 2},
                      ErrorCase{"LongBeforeUnclosed", "\"" + std::string(800, 'x'), 2}),
    [](const auto& info) { return std::string(info.param.name); });

// The text is read within its length only: these buffers end without a NUL,
// so a read past the end is caught by AddressSanitizer.
TEST(LexerBounds, TextWithoutTerminatorIsReadWithinItsLength) {
  struct Case {
    std::string text;
    std::vector<std::string> tokens;
    int error;
  };
  // The texts end at the points where a lexer looks one character ahead: after a word, after a
  // slash, in a comment, and after a closing quote, where another segment could follow.
  const Case cases[] = {
      {"word", {"w:word"}, -1},
      {"a  ", {"w:a"}, -1},
      {"a //comment", {"w:a"}, -1},
      {"/", {"w:/"}, -1},
      {"\"s\"", {"s:s"}, -1},
      {"\"s\"  ", {"s:s"}, -1},
      {"\"unclosed", {}, 1},
      {"\"", {}, 1},
  };
  for (const Case& c : cases) {
    // The vector holds exactly the characters. A std::string would not do here, since its data is
    // followed by a NUL that would hide a read one past the end.
    const std::vector<char> buffer(c.text.begin(), c.text.end());
    KaDensityLexer lexer(buffer.data(), static_cast<uint32_t>(buffer.size()));
    std::vector<std::string> tokens;
    int error = -1;
    try {
      KaDensityToken token;
      for (lexer.Next(token); token.kind != KaDensityToken::kEnd; lexer.Next(token)) {
        tokens.push_back((token.kind == KaDensityToken::kWord ? "w:" : "s:") + std::string(token.text));
      }
    } catch (KaDensLexException& exception) {
      error = exception.GetNumber();
    }
    EXPECT_EQ(tokens, c.tokens) << c.text;
    EXPECT_EQ(error, c.error) << c.text;
  }
}

// Once the text is used up, each further call gives the end token again with an empty text, so a
// caller may ask again without keeping track of the end.
TEST(LexerBounds, EndTokenRepeats) {
  const std::string text = "a";
  KaDensityLexer lexer(text.data(), 1);
  KaDensityToken token;
  lexer.Next(token);
  lexer.Next(token);
  EXPECT_EQ(token.kind, KaDensityToken::kEnd);
  lexer.Next(token);
  EXPECT_EQ(token.kind, KaDensityToken::kEnd);
  EXPECT_STREQ(token.text, "");
}

}  // namespace
