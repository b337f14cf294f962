// The module's face to the library: argument checks, handles, and no
// exception or lcms2 message ever leaving.
#include "cmm/entry_points.h"

#include <vector>

#include "cmm/kucmm.h"

namespace {

uintptr_t HandleOf(HTRANSFORM transform) { return reinterpret_cast<uintptr_t>(transform); }

}  // namespace

extern "C" {

int32_t KUCMM_API CMCheckColors(HTRANSFORM transform, COLOR* input, KuCmmNumber count, KuCmmColorType inputType,
                                uint8_t* results) {
  if (count > 0 && (input == nullptr || results == nullptr)) return 0;
  try {
    const kucmm::TransformUse use(HandleOf(transform));
    return use.get() != nullptr && use.get()->Check(input, count, static_cast<uint32_t>(inputType), results);
  } catch (...) {
    return 0;
  }
}

int32_t KUCMM_API CMCheckColorsInGamut(HTRANSFORM transform, KuCmmTriple* triples, uint8_t* results,
                                       KuCmmTripleCount count) {
  if (count > 0 && (triples == nullptr || results == nullptr)) return 0;
  try {
    const auto* bytes = reinterpret_cast<const uint8_t*>(triples);
    std::vector<COLOR> colors(count, COLOR{.hifi = {}});
    for (uint32_t i = 0; i < count; ++i) {
      // Each triple is blue, green, red; a byte v is the word v·257.
      for (int channel = 0; channel < 3; ++channel) {
        KuSetColorWord(&colors[i], channel, static_cast<uint16_t>(bytes[3 * size_t{i} + 2 - channel] * 257));
      }
    }
    const kucmm::TransformUse use(HandleOf(transform));
    return use.get() != nullptr && use.get()->InputType() == kKuColorRGB &&
           use.get()->Check(colors.data(), count, kKuColorRGB, results);
  } catch (...) {
    return 0;
  }
}

HTRANSFORM KUCMM_API CMCreateMultiProfileTransform(HPROFILE* profiles, KuCmmNumber profileCount, KuCmmNumber* intents,
                                                   KuCmmNumber intentCount, KuCmmNumber /*flags*/) {
  if (profiles == nullptr || profileCount != 2 || intents == nullptr || intentCount != 1) return nullptr;
  try {
    auto transform = kucmm::ColorTransform::Create(static_cast<KuProfileRecord*>(profiles[0]),
                                                   static_cast<KuProfileRecord*>(profiles[1]), intents[0]);
    if (transform == nullptr) return nullptr;
    return reinterpret_cast<HTRANSFORM>(kucmm::AddTransform(std::move(transform)));
  } catch (...) {
    return nullptr;
  }
}

int32_t KUCMM_API CMTranslateColors(HTRANSFORM transform, COLOR* input, KuCmmNumber count, KuCmmColorType inputType,
                                    COLOR* output, KuCmmColorType outputType) {
  if (count > 0 && (input == nullptr || output == nullptr)) return 0;
  try {
    const kucmm::TransformUse use(HandleOf(transform));
    return use.get() != nullptr && use.get()->Translate(input, count, static_cast<uint32_t>(inputType), output,
                                                        static_cast<uint32_t>(outputType));
  } catch (...) {
    return 0;
  }
}

int32_t KUCMM_API CMDeleteTransform(HTRANSFORM transform) {
  try {
    return kucmm::RemoveTransform(HandleOf(transform));
  } catch (...) {
    return 0;
  }
}

}  // extern "C"
