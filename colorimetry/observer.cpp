/*
 * Reads the three observer tables from text and installs them in the shared context. The text is
 * parsed into a local array first, so a failed read leaves both the caller's tables and the
 * context unchanged. Installing the tables also rebuilds the weights derived from them, and the
 * observer's name is stored last.
 */
#include <cstring>

#include "colorimetry/ciet.h"
#include "colorimetry/colorimetry.h"
#include "colorimetry/text_scan.h"
#include "platform/platform.h"

namespace {

constexpr int kTableValues = 3 * kKaSpectrumSamples;
constexpr uint32_t kMinimumLength = 6;
// The magic is checked by the sum of its character codes.
constexpr unsigned kMagicSum = 'C' + 'I' + 'E' + 'T';

bool IsNameCharacter(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

}  // namespace

bool KaReadObserverText(const char* text, uint32_t length, float* tables) {
  // The four magic characters can then be read, and the subtraction of 4 below cannot wrap.
  if (length < kMinimumLength) return false;
  unsigned sum = 0;
  for (int i = 0; i < 4; ++i) sum += static_cast<unsigned char>(text[i]);
  if (sum != kMagicSum) return false;
  uint32_t remaining = length - 4;
  const char* at = KaSkipBlanks(text + 4, &remaining);
  // One run of letters and digits after the magic is skipped as a name and not kept. The text
  // needs it: without a name, the leading digits of the first number would be skipped instead.
  while (remaining > 0 && IsNameCharacter(*at)) {
    ++at;
    --remaining;
  }
  float values[kTableValues];
  // The values come table by table, all samples of the first before the second. Text after the
  // last value is not examined.
  for (float& value : values) {
    at = KaSkipBlanks(at, &remaining);
    double number = 0;
    const uint32_t used = KaScanNumber(at, remaining, &number);
    if (used == 0) return false;
    value = static_cast<float>(number);
    at += used;
    remaining -= used;
  }
  std::memcpy(tables, values, sizeof values);
  return true;
}

bool KaReadBuiltInObserver(const char* name, float* tables) {
  platform::ResourceData resource{};
  if (!platform::FindResource(platform::ThisModule(), platform::kResourceObserver, name, &resource)) return false;
  // The text ends at its first NUL or at the resource size, so the resource needs no terminator.
  const auto length = static_cast<uint32_t>(strnlen(resource.data, resource.size));
  return KaReadObserverText(resource.data, length, tables);
}

bool KaLoadObserver(const char* name) {
  float tables[kTableValues];
  if (!KaReadBuiltInObserver(name, tables)) return false;
  KaSetObserverTables(tables);
  char* stored = KaGetContext()->xyzCoeffsName;
  // A name too long for the field is cut to leave room for the NUL.
  const size_t copied = strnlen(name, sizeof KaGetContext()->xyzCoeffsName - 1);
  std::memcpy(stored, name, copied);
  stored[copied] = '\0';
  return true;
}

void KaSetObserverTables(const float* tables) {
  // memmove allows the source to be the context's own tables.
  std::memmove(KaGetContext()->xyzCoeffs, tables, sizeof KaGetContext()->xyzCoeffs);
  KaRebuildWeights();
}

// The caller's buffer must hold as many characters as the context's name field, NUL included.
extern "C" void KaGetXYZCoeffsName(char* name) {
  const char* stored = KaGetContext()->xyzCoeffsName;
  const size_t length = strnlen(stored, sizeof KaGetContext()->xyzCoeffsName - 1);
  std::memcpy(name, stored, length);
  name[length] = '\0';
}
