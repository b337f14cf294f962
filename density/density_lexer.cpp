/*
 * Splits the density text into words and quoted strings, one token per call of Next. The cursor
 * moves forward only and stays within the range set by the constructor. White space and comments
 * are dropped before a token, and errors leave as exceptions.
 */
#include <cstring>

#include "density/density.h"
#include "foundation/ko_exception.h"

namespace {

constexpr int16_t kUnclosedString = 1;
constexpr int16_t kTokenTooLong = 2;

bool IsWhiteSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

bool IsLineBreak(char c) { return c == '\n' || c == '\r'; }

}  // namespace

// A null text counts as empty whatever the length, since cursor and end stay equal.
KaDensityLexer::KaDensityLexer(const char* text, uint32_t length) : cursor(text), end(text) {
  if (text == nullptr) return;
  // A NUL ends the text: nothing after it is part of any token.
  const void* nul = std::memchr(text, '\0', length);
  end = nul != nullptr ? static_cast<const char*>(nul) : text + length;
}

void KaDensityLexer::SkipWhiteSpace() {
  while (!AtEnd() && IsWhiteSpace(*cursor)) ++cursor;
}

// Expects white space to be skipped already. Each round takes the line break with it, so comments
// on successive lines all go.
void KaDensityLexer::SkipComments() {
  while (end - cursor >= 2 && cursor[0] == '/' && cursor[1] == '/') {
    while (!AtEnd() && !IsLineBreak(*cursor)) ++cursor;
    SkipWhiteSpace();
  }
}

// The text is closed with a NUL after each character, so it can be used as a C string at any
// point.
void KaDensityLexer::Put(KaDensityToken& token, char c) {
  if (token.length == KaDensityToken::kMaxLength) throw KaDensLexException(kTokenTooLong);
  token.text[token.length++] = c;
  token.text[token.length] = '\0';
}

// There is no escape character: the next quote ends the segment, and the line must not end before
// it.
void KaDensityLexer::ReadSegment(KaDensityToken& token) {
  ++cursor;  // the opening quote
  for (;;) {
    if (AtEnd() || IsLineBreak(*cursor)) throw KaDensLexException(kUnclosedString);
    const char c = *cursor++;
    if (c == '"') return;
    Put(token, c);
  }
}

// "ab" followed by "cd" gives the single string abcd, but a comment between them splits it in two.
// A word runs to the next white space, so quotes or slashes inside it are part of it.
void KaDensityLexer::Next(KaDensityToken& token) {
  token.text[0] = '\0';
  token.length = 0;
  token.kind = KaDensityToken::kEnd;
  SkipWhiteSpace();
  SkipComments();
  if (AtEnd()) return;
  if (*cursor == '"') {
    token.kind = KaDensityToken::kString;
    // Quoted segments separated only by white space form one string.
    do {
      ReadSegment(token);
      SkipWhiteSpace();
    } while (!AtEnd() && *cursor == '"');
    return;
  }
  token.kind = KaDensityToken::kWord;
  while (!AtEnd() && !IsWhiteSpace(*cursor)) Put(token, *cursor++);
}
