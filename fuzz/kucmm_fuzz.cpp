// Fuzzes the colour-matching module on profile records parsed from the fuzzed
// bytes (elements that reach past the end stay file-only, with no loader):
// transforms to and from the Lab identity, translation, gamut check, deletion.
// Run it once per evaluation path (KUCMM_EVALUATION=plain, one, avx2, avx512);
// how, in fuzz/CMakeLists.txt.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "cmm/entry_points.h"
#include "record_builder.h"

namespace {

struct Space {
  uint32_t signature;
  COLORTYPE type;
};

// The library's colour type of a data colour space; 0 for none.
COLORTYPE TypeOf(uint32_t colorSpace) {
  const Space spaces[] = {{KuSignature("GRAY"), kKuColorGray},     {KuSignature("RGB "), kKuColorRGB},
                          {KuSignature("XYZ "), kKuColorXYZ},      {KuSignature("Lab "), kKuColorLab},
                          {KuSignature("CMYK"), kKuColorCMYK},     {KuSignature("MCH5"), kKuColor5Channel},
                          {KuSignature("MCH6"), kKuColor6Channel}, {KuSignature("MCH7"), kKuColor7Channel},
                          {KuSignature("MCH8"), kKuColor8Channel}, {KuSignature("mRGB"), kKuColorMRGB}};
  for (const Space& space : spaces) {
    if (space.signature == colorSpace) return space.type;
  }
  return 0;
}

// Black, grey and white, then words spread from the fuzzed bytes: 43 colours,
// so that a call meets whole blocks of 8 and 16, a part-filled block and
// single colours on each evaluation path (KUCMM_EVALUATION forces one).
std::vector<COLOR> SomeColors(uint32_t seed) {
  std::vector<COLOR> colors(43);
  for (size_t i = 0; i < colors.size(); ++i) {
    for (unsigned c = 0; c < 4; ++c) {
      seed = seed * 1664525u + 1013904223u;
      KuSetColorWord(&colors[i], c, i == 0 ? 0 : i == 1 ? 0x8000 : i == 2 ? 0xFFFF : static_cast<uint16_t>(seed >> 16));
    }
  }
  return colors;
}

void Exercise(TestRecord& source, TestRecord& destination, COLORTYPE inputType, COLORTYPE outputType,
              uint32_t intent, const std::vector<COLOR>& input, bool checkGamut) {
  HPROFILE profiles[2] = {source.Handle(), destination.Handle()};
  const HTRANSFORM transform = CMCreateMultiProfileTransform(profiles, 2, &intent, 1, 3);
  const auto handle = reinterpret_cast<uintptr_t>(transform);
  if (handle == 0) return;
  if (handle < 256) std::abort();
  std::vector<COLOR> colors = input;
  const auto count = static_cast<uint32_t>(colors.size());
  std::vector<uint8_t> results(count);
  const bool checked =
      checkGamut && CMCheckColors(transform, colors.data(), count, inputType, results.data()) != 0;
  if (!CMTranslateColors(transform, colors.data(), count, inputType, colors.data(), outputType)) std::abort();
  // One call for all, or one per colour (blocks, or the one-colour path):
  // the same words.
  std::vector<COLOR> single = input;
  for (COLOR& color : single) {
    if (!CMTranslateColors(transform, &color, 1, inputType, &color, outputType)) std::abort();
  }
  if (std::memcmp(single.data(), colors.data(), colors.size() * sizeof(COLOR)) != 0) std::abort();
  if (checked) {
    for (const uint8_t result : results) {
      if (result > 1) std::abort();
    }
  }
  if (!CMDeleteTransform(transform) || CMDeleteTransform(transform)) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  auto profile = ParseProfile(Bytes(data, data + size));
  if (profile == nullptr) return 0;
  const COLORTYPE type = TypeOf(profile->record.header.phDataColorSpace);
  static const std::unique_ptr<TestRecord> lab = LutIdentity(KuSignature("Lab "));
  // The profile's own intent, kept to the four the library passes.
  const uint32_t intent = profile->record.header.phRenderingIntent & 3;
  uint32_t hash = 2166136261u;
  for (size_t i = 0; i < size; ++i) hash = (hash ^ data[i]) * 16777619u;
  const std::vector<COLOR> colors = SomeColors(hash);
  // Making a gamut check samples a whole grid through lcms2, some 40 times
  // the cost of the rest of an input; one input in 32 checks each direction,
  // chosen by its hash so that any mutation can reach it.
  const uint32_t gamut = (hash >> 24) % 32;
  Exercise(*profile, *lab, type, kKuColorLab, intent, colors, gamut == 0);
  Exercise(*lab, *profile, kKuColorLab, type, intent, colors, gamut == 1);
  return 0;
}
