/*
 * Parses the density text with one token of lookahead and builds a filter from it. The member
 * token holds the next unread element, and the helpers that consume an element leave its successor
 * there. Values gather in the parser's members and Build copies them into a new filter at the end,
 * so an error throws before a filter exists. Groups come in a fixed order, and the optional ones
 * are recognised by their first keyword.
 */
#include <cstring>

#include "colorimetry/colorimetry.h"
#include "density/density.h"
#include "foundation/ko_exception.h"

namespace {

// KaDensParseException numbers.
constexpr int16_t kNoMagic = 0;
constexpr int16_t kMissingValue = 1;
constexpr int16_t kMissingKeyword = 2;
// Covers counts outside their range, codes that are not four characters long, and lists with fewer
// than 32 numbers.
constexpr int16_t kOutOfRange = 3;

// A run of number characters longer than this is split.
constexpr uint32_t kMaxRun = 32;

bool IsWhiteSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
// All letters are accepted so that "1e5" reaches KaParseReal whole and is refused, rather than
// being read as 1.
bool IsWeightCharacter(char c) { return IsLetter(c) || IsDigit(c) || c == '.' || c == '-'; }
// A sign or a point is not part of a range number, so it ends the list.
bool IsRangeCharacter(char c) { return IsLetter(c) || IsDigit(c); }

// Decimal integer conversion as strtol does it for a 32-bit long: leading
// white space, an optional sign, digits up to the first other character (none
// give 0); values beyond the range saturate.
int32_t ToInteger(const char* text) {
  while (IsWhiteSpace(*text)) ++text;
  const bool negative = *text == '-';
  if (*text == '-' || *text == '+') ++text;
  int64_t magnitude = 0;
  for (; IsDigit(*text); ++text) {
    magnitude = magnitude * 10 + (*text - '0');
    // Clamping at every digit keeps the 64-bit value from overflowing on long runs. The bound is
    // 2147483648, one above the positive maximum, because the negative side reaches that far.
    if (magnitude > int64_t{INT32_MAX} + 1) magnitude = int64_t{INT32_MAX} + 1;
  }
  if (negative) return static_cast<int32_t>(-magnitude);
  return magnitude > INT32_MAX ? INT32_MAX : static_cast<int32_t>(magnitude);
}

// Keeps the low 16 bits, so -1 becomes 65535, which both count checks then refuse.
uint16_t Low16(int32_t value) { return static_cast<uint16_t>(static_cast<uint32_t>(value) & 0xFFFFu); }

// Reads up to 32 numbers from text into values, each a run of at most 32
// characters accepted by isRunCharacter; answers how many were stored.
template <class IsRunCharacter, class Convert>
int ReadNumbers(const char* text, IsRunCharacter isRunCharacter, Convert convert) {
  int stored = 0;
  while (stored < kKaDensityItems) {
    char run[kMaxRun + 1];
    uint32_t length = 0;
    while (length < kMaxRun && isRunCharacter(text[length])) {
      run[length] = text[length];
      ++length;
    }
    // An empty run means the end of the text or a character that cannot start a number. The caller
    // sees this as a count below 32.
    if (length == 0) break;
    run[length] = '\0';
    if (!convert(run, stored)) break;
    // White space after a run is optional, so a run cut at 32 characters continues as the next
    // number. Text after the 32nd number is ignored.
    text += length;
    while (IsWhiteSpace(*text)) ++text;
    ++stored;
  }
  return stored;
}

}  // namespace

KaDensityParser::KaDensityParser(const char* text, uint32_t length) : lexer(text, length), token{} {}

void KaDensityParser::Read() { lexer.Next(token); }

// The kind is compared too, so a quoted "tag" is a value and not the keyword.
bool KaDensityParser::IsWord(const char* keyword) const {
  return token.kind == KaDensityToken::kWord && std::strcmp(token.text, keyword) == 0;
}

void KaDensityParser::Keyword(const char* keyword) {
  if (!IsWord(keyword)) throw KaDensParseException(kMissingKeyword);
  Read();
}

void KaDensityParser::RequireString() const {
  if (token.kind != KaDensityToken::kString) throw KaDensParseException(kMissingValue);
}

// With readNext false the lexer is not asked for more, so text behind this string cannot cause an
// error.
void KaDensityParser::Value(KoString& text, bool readNext) {
  RequireString();
  text.Assign(token.text, token.length);
  if (readNext) Read();
}

namespace {

// The code of a text of exactly four characters, the first most significant.
uint32_t FourCharacterCode(const KaDensityToken& token) {
  // "ABCD" gives 0x41424344.
  if (token.length != 4) throw KaDensParseException(kOutOfRange);
  uint32_t code = 0;
  // Without the unsigned cast a character above 127 could be sign-extended and overwrite the bits
  // of those before it.
  for (int i = 0; i < 4; ++i) code = (code << 8) | static_cast<uint8_t>(token.text[i]);
  return code;
}

}  // namespace

// Sizes all per-channel arrays, so it must run before any channel block is read. It is called only
// in the tag group; without that group the count stays 0 and the arrays null.
void KaDensityParser::SetChannelCount() {
  RequireString();
  const uint16_t count = Low16(ToInteger(token.text));
  if (count < 1 || count > kKaDensityMaxChannels) throw KaDensParseException(kOutOfRange);
  channelCount = count;
  channelTitles = std::make_unique<KoString[]>(count);
  channelFormats = std::make_unique<KoString[]>(count);
  channelNames = std::make_unique<KoString[]>(count);
  // Channels without a block in the text keep zero weights.
  weights = std::make_unique<float[]>(size_t{count} * kKaDensityItems);
  Read();
}

// The count is only checked: rows have the fixed length of 32, and no other is accepted.
void KaDensityParser::ReadItemCount() {
  RequireString();
  itemCount = Low16(ToInteger(token.text));
  if (itemCount != kKaDensityItems) throw KaDensParseException(kOutOfRange);
  Read();
}

// The row is filled in place, so a short list leaves it partly written, but the exception then
// ends the parse without a filter.
void KaDensityParser::ReadWeights(uint16_t channel) {
  RequireString();
  float* row = weights.get() + size_t{channel} * kKaDensityItems;
  const int stored = ReadNumbers(token.text, IsWeightCharacter, [row](const char* run, int index) {
    double value = 0.0;
    // Any non-zero result is accepted, unlike in KaScanNumber, so decimals beyond the accumulator
    // are dropped: "0.12345678901" is stored as 0.123456789.
    if (KaParseReal(run, &value) == 0) return false;
    row[index] = static_cast<float>(value);
    return true;
  });
  if (stored < kKaDensityItems) throw KaDensParseException(kOutOfRange);
  Read();
}

void KaDensityParser::ReadRangeTable() {
  RequireString();
  auto table = std::make_unique<uint16_t[]>(kKaDensityItems);
  uint16_t* values = table.get();
  const int stored = ReadNumbers(token.text, IsRangeCharacter, [values](const char* run, int index) {
    values[index] = Low16(ToInteger(run));
    return true;
  });
  if (stored < kKaDensityItems) throw KaDensParseException(kOutOfRange);
  // The member is set only once the table is full; a non-null rangeTable therefore holds 32
  // values.
  rangeTable = std::move(table);
  Read();
}

// Good for one call per parser: neither the lexer nor the members are reset.
std::unique_ptr<KaDensityFilter> KaDensityParser::Parse() {
  Read();
  if (!IsWord("DNRS")) throw KaDensParseException(kNoMagic);
  Read();

  // Without this group the tag is 0, the name is empty and there are no channels.
  if (IsWord("tag")) {
    Read();
    // An empty token at the end of the text also fails here, because its length is not 4.
    tag = FourCharacterCode(token);  // a word or a string
    Read();
    Keyword("name");
    Value(name);
    if (IsWord("long_name")) {
      Read();
      Value(longName);
    } else {
      longName = name;
    }
    Keyword("filter_channels");
    SetChannelCount();
  }

  Keyword("filter_items");
  ReadItemCount();

  if (IsWord("filter_name")) {
    Read();
    Value(filterName);
  } else {
    // This is empty when there was no tag group to give a name.
    filterName = name;
  }

  // Once one block is present, each channel needs its own: three channels with two blocks throw
  // number 2. Without channels the keyword is not consumed, so no later group matches and the
  // parse ends there without an error.
  if (IsWord("channel_data") && channelCount != 0) {
    for (uint16_t k = 0; k < channelCount; ++k) {
      Keyword("channel_data");
      ReadWeights(k);
      Keyword("channel_title");
      Value(channelTitles[k]);
      Keyword("channel_format");
      Value(channelFormats[k]);
      Keyword("channel_name");
      Value(channelNames[k]);
    }
  }

  if (IsWord("range_table")) {
    Read();
    ReadRangeTable();
  }

  // Once mode_tag is present, the type and the name must follow. Unlike the tag above, both codes
  // must be quoted.
  if (IsWord("mode_tag")) {
    Read();
    RequireString();
    modeTag = FourCharacterCode(token);
    Read();
    Keyword("mode_type");
    RequireString();
    modeType = FourCharacterCode(token);
    Read();
    Keyword("mode_name");
    Value(modeName, false);  // nothing after the mode name is read
  }

  return Build();
}

// Copies everything, so the filter shares no array with the parser and can outlive it.
std::unique_ptr<KaDensityFilter> KaDensityParser::Build() const {
  auto filter = std::make_unique<KaDensityFilter>();
  filter->tag = tag;
  filter->name = name;
  filter->longName = longName;
  filter->channelCount = channelCount;
  filter->modeTag = modeTag;
  filter->modeType = modeType;
  filter->filterName = filterName;
  filter->modeName = modeName;
  // Without channels the arrays in the filter stay null, which readers must check by the channel
  // count.
  if (channelCount != 0) {
    filter->channelTitles = std::make_unique<KoString[]>(channelCount);
    filter->channelFormats = std::make_unique<KoString[]>(channelCount);
    filter->channelNames = std::make_unique<KoString[]>(channelCount);
    for (uint16_t k = 0; k < channelCount; ++k) {
      filter->channelTitles[k] = channelTitles[k];
      filter->channelFormats[k] = channelFormats[k];
      filter->channelNames[k] = channelNames[k];
    }
    const size_t count = size_t{channelCount} * kKaDensityItems;
    filter->weights = std::make_unique<float[]>(count);
    std::memcpy(filter->weights.get(), weights.get(), count * sizeof(float));
  }
  if (rangeTable != nullptr) {
    filter->rangeTable = std::make_unique<uint16_t[]>(kKaDensityItems);
    std::memcpy(filter->rangeTable.get(), rangeTable.get(), kKaDensityItems * sizeof(uint16_t));
    // With a single non-zero entry, say at index 7, singleItem becomes 7. No such entry, several
    // of them, or more than one channel leave it at -1.
    if (channelCount <= 1) {
      int nonZero = 0;
      int16_t index = -1;
      for (int16_t i = 0; i < kKaDensityItems; ++i) {
        if (rangeTable[i] != 0) {
          ++nonZero;
          index = i;
        }
      }
      if (nonZero == 1) filter->singleItem = index;
    }
  }
  return filter;
}
