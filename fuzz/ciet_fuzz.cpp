// Fuzzes the CIET reader of the observer tables on a NUL-terminated copy of the
// input, as a resource text reaches it.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "colorimetry/ciet.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  const auto length = static_cast<uint32_t>(std::strlen(text.c_str()));
  float tables[96];
  for (float& t : tables) t = -7.0f;
  if (!KaReadObserverText(text.c_str(), length, tables)) {
    for (float t : tables)
      if (t != -7.0f) abort();  // a rejected text leaves the tables alone
  }
  return 0;
}
