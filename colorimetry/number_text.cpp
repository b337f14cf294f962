/*
 * Converts numbers to and from decimal text and scans them out of larger texts. Both directions go
 * through a 32-bit integer plus a count of decimals, which bounds the digits that can be read or
 * written. KaScanNumber isolates a run of characters and hands it to KaParseReal, accepting it
 * only when it is read to its end.
 */
#include <cmath>
#include <cstdint>
#include <cstring>

#include "colorimetry/colorimetry.h"
#include "colorimetry/text_scan.h"

namespace {

constexpr uint32_t kAccumulatorLimit = 2147483647u;
constexpr double kFormatLimit = 2147483648.0;
constexpr int kMaxDecimals = 34;
constexpr uint32_t kMaxNumberRun = 64;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

bool IsNumberCharacter(char c) {
  return IsDigit(c) || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '.' || c == '-';
}

int Append(char* buffer, int at, const char* text) {
  const size_t length = std::strlen(text);
  std::memcpy(buffer + at, text, length);
  return at + static_cast<int>(length);
}

}  // namespace

// Gives the number of characters read, or 0 with value untouched. The digits gather as one integer
// and the point only counts decimals: "-12.5" gives 125 with one decimal, so -12.5 and 5
// characters.
int KaParseReal(const char* text, double* value) {
  int consumed = 0;
  const bool negative = text[0] == '-';
  if (negative) ++consumed;
  uint32_t accumulator = 0;
  int decimals = 0;
  bool point = false;
  for (;;) {
    const char c = text[consumed];
    if (c == '\0' || KaIsWhiteSpace(c)) break;
    if (c == '.') {
      if (point) return 0;
      point = true;
      ++consumed;
      continue;
    }
    if (!IsDigit(c)) return 0;
    const uint64_t next = uint64_t{accumulator} * 10u + static_cast<uint32_t>(c - '0');
    // For "0.12345678901" the accumulator holds 1234567890 after ten decimals; the last digit
    // would pass the limit, so reading stops with 12 characters consumed.
    if (next >= kAccumulatorLimit) {
      // Beyond the accumulator only decimals may be dropped; the digit is left unread.
      if (point) break;
      return 0;
    }
    accumulator = static_cast<uint32_t>(next);
    if (point) ++decimals;
    ++consumed;
  }
  if (consumed == 0) return 0;
  const long double scaled = static_cast<long double>(accumulator) / std::pow(10.0L, decimals);
  *value = static_cast<double>(negative ? -scaled : scaled);
  return consumed;
}

int KaFormatInteger(int32_t value, char* buffer) {
  int written = 0;
  // The wider type is needed for the lowest 32-bit value, whose magnitude 2147483648 does not fit
  // in int32_t.
  int64_t magnitude = value;
  if (magnitude < 0) {
    buffer[written++] = '-';
    magnitude = -magnitude;
  }
  char digits[16];
  int count = 0;
  do {
    digits[count++] = static_cast<char>('0' + magnitude % 10);
    magnitude /= 10;
  } while (magnitude != 0);
  while (count > 0) buffer[written++] = digits[--count];
  buffer[written] = '\0';
  return written;
}

// The value is scaled to an integer, rounded half up in magnitude, and the point is put back by
// digit count. 3.14159 with 2 decimals becomes 314 and "3.14"; 0.05 with 3 becomes 50, padded to
// "0.050". With 0 decimals the point still stands, as in "5.".
int KaFormatReal(double value, int decimals, char* buffer) {
  if (decimals < 0) decimals = 0;
  if (decimals > kMaxDecimals) decimals = kMaxDecimals;
  const bool negative = value < 0;
  const double magnitude = negative ? -value : value;
  double t = std::pow(10.0, decimals) * magnitude;
  // Large values lose decimals instead of overflowing the integer.
  while (decimals > 0 && std::floor(t + 0.5) >= kFormatLimit) {
    t *= 0.1;
    --decimals;
  }
  const double rounded = std::floor(t + 0.5);
  // The negated test is true for NaN, which a plain >= would let through to the integer cast
  // below.
  if (!(rounded < kFormatLimit)) {
    // NaN, infinities and magnitudes of 2^31 or more have no text form.
    std::memcpy(buffer, "????", 5);
    return 4;
  }
  int written = 0;
  if (negative) buffer[written++] = '-';
  const auto n = static_cast<int32_t>(rounded);
  char digits[16];
  const int length = n == 0 ? 0 : KaFormatInteger(n, digits);
  if (length > decimals) {
    const int whole = length - decimals;
    std::memcpy(buffer + written, digits, static_cast<size_t>(whole));
    written += whole;
    buffer[written++] = '.';
    std::memcpy(buffer + written, digits + whole, static_cast<size_t>(decimals));
    written += decimals;
  } else {
    written = Append(buffer, written, "0.");
    for (int i = length; i < decimals; ++i) buffer[written++] = '0';
    std::memcpy(buffer + written, digits, static_cast<size_t>(length));
    written += length;
  }
  buffer[written] = '\0';
  return written;
}

// Moves text and remaining in step, so the caller can go on with both. A comment needs at least
// three remaining characters; a bare "//" at the very end is left unread.
const char* KaSkipBlanks(const char* text, uint32_t* remaining) {
  while (*remaining > 0 && *text != '\0') {
    if (KaIsWhiteSpace(*text)) {
      ++text;
      --*remaining;
    } else if (*remaining >= 3 && text[0] == '/' && text[1] == '/') {
      // The line end that closes a comment is white space and goes with the next round.
      while (*remaining > 0 && *text != '\0' && *text != '\r' && *text != '\n') {
        ++text;
        --*remaining;
      }
    } else {
      break;
    }
  }
  return text;
}

uint32_t KaScanNumber(const char* text, uint32_t remaining, double* value) {
  const uint32_t limit = remaining < kMaxNumberRun ? remaining : kMaxNumberRun;
  char run[kMaxNumberRun + 1];
  uint32_t length = 0;
  // Letters belong to the run so that "12ab" is refused as a whole instead of being read as 12.
  while (length < limit && IsNumberCharacter(text[length])) {
    run[length] = text[length];
    ++length;
  }
  if (length == 0) return 0;
  run[length] = '\0';
  double parsed = 0;
  // A partial read also counts as failure, so a number with more decimals than the accumulator
  // holds is rejected here.
  if (KaParseReal(run, &parsed) != static_cast<int>(length)) return 0;
  *value = parsed;
  return length;
}
