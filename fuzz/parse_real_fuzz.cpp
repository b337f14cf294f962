// Fuzzes the number syntax: KaParseReal and KaScanNumber on the input, and
// KaFormatReal on a double and decimal count taken from it.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "colorimetry/colorimetry.h"
#include "colorimetry/text_scan.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  const size_t length = std::strlen(text.c_str());
  double value = 0;
  const int consumed = KaParseReal(text.c_str(), &value);
  if (consumed < 0 || static_cast<size_t>(consumed) > length) abort();

  uint32_t remaining = static_cast<uint32_t>(size);
  const char* at = KaSkipBlanks(text.c_str(), &remaining);
  if (at < text.c_str() || static_cast<size_t>(at - text.c_str()) + remaining != size) abort();
  const uint32_t scanned = KaScanNumber(at, remaining, &value);
  if (scanned > remaining || scanned > 64) abort();

  if (size >= 9) {
    double number;
    std::memcpy(&number, data, sizeof number);
    const int decimals = static_cast<int8_t>(data[8]);
    char buffer[kKaRealTextSize + 8];
    std::memset(buffer, '#', sizeof buffer);
    const int written = KaFormatReal(number, decimals, buffer);
    if (written < 0 || written >= kKaRealTextSize || buffer[written] != '\0' || buffer[kKaRealTextSize] != '#') abort();
    // Moderate values read back within half a unit of their last decimal.
    if (std::fabs(number) < 1000 && decimals >= 0 && decimals <= 6) {
      double back = 0;
      if (KaParseReal(buffer, &back) != written) abort();
      if (std::fabs(back - number) > 0.5 * std::pow(10.0, -decimals) + 1e-9) abort();
    }
  }
  return 0;
}
