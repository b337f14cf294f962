// Fuzzes the colour-matching module on profile records parsed from the fuzzed
// bytes (elements that reach past the end stay file-only, with no loader):
// transforms to and from the Lab identity, translation, gamut check, deletion.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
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

std::vector<COLOR> SomeColors() {
  std::vector<COLOR> colors(3);
  for (int word = 0; word < 4; ++word) {
    colors[0].words[word] = 0;
    colors[1].words[word] = 0x8000;
    colors[2].words[word] = 0xFFFF;
  }
  return colors;
}

void Exercise(TestRecord& source, TestRecord& destination, COLORTYPE inputType, COLORTYPE outputType,
              uint32_t intent) {
  HPROFILE profiles[2] = {source.Handle(), destination.Handle()};
  const HTRANSFORM transform = CMCreateMultiProfileTransform(profiles, 2, &intent, 1, 3);
  const auto handle = reinterpret_cast<uintptr_t>(transform);
  if (handle == 0) return;
  if (handle < 256) std::abort();
  std::vector<COLOR> colors = SomeColors();
  const auto count = static_cast<uint32_t>(colors.size());
  std::vector<uint8_t> results(count);
  const bool checked = CMCheckColors(transform, colors.data(), count, inputType, results.data()) != 0;
  if (!CMTranslateColors(transform, colors.data(), count, inputType, colors.data(), outputType)) std::abort();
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
  auto lab = LutIdentity(KuSignature("Lab "));
  // The profile's own intent, kept to the four the library passes.
  const uint32_t intent = profile->record.header.phRenderingIntent & 3;
  Exercise(*profile, *lab, type, kKuColorLab, intent);
  Exercise(*lab, *profile, kKuColorLab, type, intent);
  return 0;
}
