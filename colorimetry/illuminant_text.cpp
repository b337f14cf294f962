#include "colorimetry/illuminant_text.h"

#include <cstring>

#include "colorimetry/colorimetry.h"
#include "colorimetry/text_scan.h"

namespace {

// The four format characters are recognised by the sum of their codes.
constexpr uint32_t kSignatureSum = 'C' + 'I' + 'E' + 'I';
constexpr uint32_t kMinimumLength = 6;

bool IsLetterOrDigit(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'); }

// Reads the name (quoted, or a run of letters and digits) and answers its end.
const char* ReadName(const char* text, uint32_t* remaining, char* name) {
  const bool quoted = *remaining > 0 && *text == '"';
  const char* start = quoted ? text + 1 : text;
  uint32_t left = quoted ? *remaining - 1 : *remaining;
  uint32_t length = 0;
  if (quoted) {
    // A missing closing quote ends the name with the text.
    while (length < left && start[length] != '"') ++length;
  } else {
    while (length < left && IsLetterOrDigit(start[length])) ++length;
  }
  const uint32_t kept = length < kKaNameSize - 1 ? length : kKaNameSize - 1;
  std::memcpy(name, start, kept);
  name[kept] = '\0';
  left -= length;
  const char* end = start + length;
  if (quoted && left > 0) {  // the closing quote
    ++end;
    --left;
  }
  *remaining = left;
  return end;
}

}  // namespace

bool KaReadIlluminantText(const char* text, KaIlluminantText* out) {
  uint32_t remaining = static_cast<uint32_t>(std::strlen(text));
  text = KaSkipBlanks(text, &remaining);
  if (remaining < kMinimumLength) return false;

  uint32_t sum = 0;
  for (int i = 0; i < 4; ++i) sum += static_cast<unsigned char>(text[i]);
  if (sum != kSignatureSum) return false;
  text += 4;
  remaining -= 4;

  text = KaSkipBlanks(text, &remaining);
  text = ReadName(text, &remaining, out->name);

  for (float& sample : out->spectrum) {
    text = KaSkipBlanks(text, &remaining);
    double value = 0.0;
    const uint32_t consumed = KaScanNumber(text, remaining, &value);
    if (consumed == 0) return false;
    sample = static_cast<float>(value);
    text += consumed;
    remaining -= consumed;
  }
  return true;
}
