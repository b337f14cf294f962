// Fuzzes the DNRS lexer and parser on exactly the fuzzed bytes (no NUL added,
// so a read past the end is caught), and registration through
// KaDensityAddFilter.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "density/density.h"
#include "foundation/ko_exception.h"

namespace {

// Every record the parser makes keeps its invariants.
void Check(const KaDensityFilter& filter) {
  if (filter.channelCount > kKaDensityMaxChannels) std::abort();
  if ((filter.channelCount == 0) != (filter.weights == nullptr)) std::abort();
  if (filter.singleItem < -1 || filter.singleItem >= kKaDensityItems) std::abort();
  if (filter.singleItem >= 0 && (filter.rangeTable == nullptr || filter.rangeTable[filter.singleItem] == 0)) {
    std::abort();
  }
  for (uint16_t k = 0; k < filter.channelCount; ++k) {
    if (std::strlen(filter.channelTitles[k].GetText()) != filter.channelTitles[k].GetLength()) std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // A copy of exactly the input's length: no terminator follows it.
  const std::unique_ptr<char[]> text(new char[size == 0 ? 1 : size]);
  if (size != 0) std::memcpy(text.get(), data, size);
  const auto length = static_cast<uint32_t>(size);

  KaDensityLexer lexer(text.get(), length);
  try {
    KaDensityToken token;
    do {
      lexer.Next(token);
      if (token.length > KaDensityToken::kMaxLength || token.text[token.length] != '\0') std::abort();
    } while (token.kind != KaDensityToken::kEnd);
  } catch (KaDensLexException&) {
  }

  try {
    KaDensityParser parser(text.get(), length);
    Check(*parser.Parse());
  } catch (KaDensLexException&) {
  } catch (KaDensParseException&) {
  }

  // Registration; the registry is rebuilt now and then so that it stays small.
  static int added = 0;
  if (!KaDensitySetup(true)) std::abort();
  const KaBool answer = KaDensityAddFilter(text.get(), static_cast<int32_t>(length));
  if (answer != 0 && answer != 0xFF) std::abort();
  if (++added == 1000) {
    KaDensityRelease();
    added = 0;
  }
  return 0;
}
