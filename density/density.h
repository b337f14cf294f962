// What the rest of the library may use of the densitometry: the filter record,
// the DNRS text form (lexer and parser), and the process-wide filter registry
// with its set-up and release. The exported density functions are declared in
// include/tintex/density.h.
#pragma once

#include <cstdint>
#include <memory>

#include "foundation/ko_string.h"
#include "tintex/tintex.h"

// ---- the filter record

inline constexpr uint16_t kKaDensityMaxChannels = 8;
inline constexpr uint16_t kKaDensityItems = 32;

struct KaDensityFilter {
  uint32_t tag = 0;  // four-character code, first character most significant; 0 without a tag group
  KoString name;
  KoString longName;    // the name when not given
  uint8_t flags = 0;
  uint16_t channelCount = 0;
  std::unique_ptr<KoString[]> channelTitles;   // one per channel; null without channels
  std::unique_ptr<KoString[]> channelFormats;  // number patterns, never interpreted
  std::unique_ptr<KoString[]> channelNames;
  KoString filterName;  // the name when not given
  uint32_t modeTag = 0;
  uint32_t modeType = 0;
  KoString modeName;
  std::unique_ptr<float[]> weights;        // channel k, item i at k * 32 + i; null without channels
  std::unique_ptr<uint16_t[]> rangeTable;  // 32 values, null unless the text gives one
  int16_t singleItem = -1;                 // the only non-zero range entry of a filter of at most one channel
};

// ---- the text form

struct KaDensityToken {
  static constexpr uint32_t kMaxLength = 767;
  // Kinds.
  static constexpr uint8_t kEnd = 0;
  static constexpr uint8_t kWord = 1;
  static constexpr uint8_t kString = 2;

  char text[kMaxLength + 1];
  uint32_t length;
  uint8_t kind;
};

// Splits a text into words and strings. Only the given bytes are read; the
// text ends at its length or at its first NUL byte, whichever comes first.
class KaDensityLexer {
 public:
  KaDensityLexer(const char* text, uint32_t length);

  // Fills the token with the next one; throws KaDensLexException 1 for a
  // string not closed on its line and 2 for a token over 767 characters.
  void Next(KaDensityToken& token);

 private:
  bool AtEnd() const { return cursor == end; }
  void SkipWhiteSpace();
  void SkipComments();
  // Copies a quoted segment, the cursor on its opening quote.
  void ReadSegment(KaDensityToken& token);
  static void Put(KaDensityToken& token, char c);

  const char* cursor;
  const char* end;
};

// Reads one filter from the DNRS text form.
class KaDensityParser {
 public:
  KaDensityParser(const char* text, uint32_t length);
  KaDensityParser(const KaDensityParser&) = delete;
  KaDensityParser& operator=(const KaDensityParser&) = delete;

  // The filter the text describes; throws KaDensLexException or
  // KaDensParseException. Text after the last element read is not examined.
  std::unique_ptr<KaDensityFilter> Parse();

 private:
  void Read();
  bool IsWord(const char* keyword) const;
  // The current token must be the keyword (else number 2); reads the next.
  void Keyword(const char* keyword);
  // The current token must be a string (else number 1).
  void RequireString() const;
  // The string value into text, then reads the next token unless last.
  void Value(KoString& text, bool readNext = true);
  void SetChannelCount();
  void ReadItemCount();
  void ReadWeights(uint16_t channel);
  void ReadRangeTable();
  std::unique_ptr<KaDensityFilter> Build() const;

  KaDensityLexer lexer;
  KaDensityToken token;
  uint32_t tag = 0;
  KoString name;
  KoString longName;
  uint16_t channelCount = 0;
  uint16_t itemCount = 0;
  std::unique_ptr<KoString[]> channelTitles;
  std::unique_ptr<KoString[]> channelFormats;
  std::unique_ptr<KoString[]> channelNames;
  KoString filterName;
  uint32_t modeTag = 0;
  uint32_t modeType = 0;
  KoString modeName;
  std::unique_ptr<float[]> weights;
  std::unique_ptr<uint16_t[]> rangeTable;
};

// ---- the registry

// Makes the registry when there is none: the four built-in filters, then,
// unless builtInFiltersOnly, every CSF file beside the library in the order
// the directory lists them. A file that cannot be read or parsed ends the walk
// and its KoException passes to the caller; the filters registered before it
// stay. False, leaving no registry, when a built-in filter cannot be loaded.
bool KaDensitySetup(bool builtInFiltersOnly);

// Parses and registers the built-in filter resource named by the tag; a parse
// error is reported. False without a registry or when the resource is missing
// or does not parse; a built-in dropped as a duplicate still answers true.
bool KaDensityLoadBuiltIn(uint32_t tag);

// Registration outcome: appended, dropped as a duplicate of a registered tag,
// name, mode tag or mode name, or dropped for want of room (no registry, or
// the 16-bit count is full).
enum class KaDensityRegistration { kAdded, kDuplicate, kNoRoom };
// Takes the filter and keeps or destroys it.
KaDensityRegistration KaDensityRegister(std::unique_ptr<KaDensityFilter> filter);

// Destroys every filter and the registry; a later set-up builds a new one.
void KaDensityRelease();
