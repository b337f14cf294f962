// Colour matching through the profile API and the real colour-matching module
// against lcms2 used directly on the same profiles: making a transform, and
// matching one colour per call and 1,000 per call. The module gives, word for
// word, lcms2's evaluation of the whole pipeline, so the lcms2 peer of the
// same work is made with cmsFLAGS_NOOPTIMIZE. lcms2's default (a precalculated
// grid, whose results lie thousands of units off for some colours) is shown
// beside it; making a transform, the module compiles its pipeline into tables
// much as lcms2's default samples it into the grid.
#include <benchmark/benchmark.h>
#include <lcms2.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench/colour_matching.h"
#include "bench/lcms_identity.h"
#include "icc/profile_record.h"
#include "platform/platform.h"
#include "platform/test_hooks.h"
#include "tintex/profile.h"

namespace {

constexpr const char* kPrinter = "/usr/share/color/icc/ghostscript/default_cmyk.icc";
constexpr const char* kMonitor = "/usr/share/color/argyll/ref/sRGB.icm";
constexpr uint32_t kBatch = 1000;

// The pairs: the Lab identity to a printer's tables, and a monitor's matrix
// and curves to the XYZ identity.
enum Pair { kLabToPrinter = 0, kMonitorToXYZ = 1 };

const char* PairName(int64_t pair) { return pair == kLabToPrinter ? "Lab->CMYK" : "RGB->XYZ"; }

HPROFILE OpenFile(const char* path) {
  PROFILE location{kKuProfileFile, const_cast<char*>(path), static_cast<uint32_t>(std::string(path).size() + 1)};
  HPROFILE profile = nullptr;
  return KuIccOpenProfile(&profile, &location, 2) == kKuIccOk ? profile : nullptr;
}

HPROFILE Identity(uint32_t space) {
  HPROFILE profile = nullptr;
  return KuIccCreateLUTIdentity(&profile, space) == kKuIccOk ? profile : nullptr;
}

struct LibraryPair {
  HPROFILE source = nullptr;
  HPROFILE destination = nullptr;
  ~LibraryPair() {
    if (source != nullptr) KuIccCloseProfile(source);
    if (destination != nullptr) KuIccCloseProfile(destination);
  }
};

void OpenLibraryPair(int64_t pair, LibraryPair* profiles) {
  if (pair == kLabToPrinter) {
    profiles->source = Identity(KuSignature("Lab "));
    profiles->destination = OpenFile(kPrinter);
  } else {
    profiles->source = OpenFile(kMonitor);
    profiles->destination = Identity(KuSignature("XYZ "));
  }
}

struct LcmsPair {
  cmsHPROFILE source = nullptr;
  cmsHPROFILE destination = nullptr;
  cmsUInt32Number inFormat = 0;
  cmsUInt32Number outFormat = 0;
  ~LcmsPair() {
    if (source != nullptr) cmsCloseProfile(source);
    if (destination != nullptr) cmsCloseProfile(destination);
  }
};

void OpenLcmsPair(int64_t pair, LcmsPair* profiles) {
  if (pair == kLabToPrinter) {
    profiles->source = LcmsIdentity(cmsSigLabData);
    profiles->destination = cmsOpenProfileFromFile(kPrinter, "r");
    profiles->inFormat = TYPE_LabV2_16;
    profiles->outFormat = TYPE_CMYK_16;
  } else {
    profiles->source = cmsOpenProfileFromFile(kMonitor, "r");
    profiles->destination = LcmsIdentity(cmsSigXYZData);
    profiles->inFormat = TYPE_RGB_16;
    profiles->outFormat = TYPE_XYZ_16;
  }
}

// Colours spread over the words of the source space.
std::vector<COLOR> Colors(uint32_t count) {
  std::vector<COLOR> colors(count);
  uint32_t seed = 2024;
  for (COLOR& color : colors) {
    for (unsigned c = 0; c < 4; ++c) {
      seed = seed * 1664525u + 1013904223u;
      KuSetColorWord(&color, c, static_cast<uint16_t>(seed >> 16));
    }
    KuSetColorWord(&color, 0, static_cast<uint16_t>(KuGetColorWord(&color, 0) % 65281));  // Lab L up to 100
  }
  return colors;
}

// How far the module's words lie from lcms2's whole pipeline on the same
// profiles, colour by colour. The module reads version 2 Lab words as the
// nearest version 4 ones; lcms2 is given those.
int WorstUnits(int64_t pair, const std::vector<COLOR>& input, const std::vector<COLOR>& output) {
  LcmsPair profiles;
  OpenLcmsPair(pair, &profiles);
  const cmsUInt32Number inFormat = pair == kLabToPrinter ? TYPE_Lab_16 : profiles.inFormat;
  cmsHTRANSFORM exact = cmsCreateTransform(profiles.source, inFormat, profiles.destination, profiles.outFormat, 0,
                                           cmsFLAGS_NOOPTIMIZE);
  if (exact == nullptr) return -1;
  const uint32_t inChannels = T_CHANNELS(inFormat);
  const uint32_t outChannels = T_CHANNELS(profiles.outFormat);
  std::vector<uint16_t> words;
  for (const COLOR& color : input) {
    for (uint32_t c = 0; c < inChannels; ++c) {
      const uint32_t v4 = (uint32_t{KuGetColorWord(&color, c)} * 257 + 128) / 256;
      words.push_back(pair == kLabToPrinter ? static_cast<uint16_t>(std::min<uint32_t>(v4, 0xFFFF))
                                            : KuGetColorWord(&color, c));
    }
  }
  std::vector<uint16_t> expected(input.size() * outChannels);
  cmsDoTransform(exact, words.data(), expected.data(), static_cast<cmsUInt32Number>(input.size()));
  cmsDeleteTransform(exact);
  int worst = 0;
  for (size_t i = 0; i < output.size(); ++i) {
    for (uint32_t c = 0; c < outChannels; ++c) {
      worst = std::max(worst, std::abs(int{KuGetColorWord(&output[i], c)} - int{expected[i * outChannels + c]}));
    }
  }
  return worst;
}

void BM_KuIccCreateTransform(benchmark::State& state) {
  if (!BindModule()) return state.SkipWithError("no colour-matching module");
  LibraryPair profiles;
  OpenLibraryPair(state.range(0), &profiles);
  if (profiles.source == nullptr || profiles.destination == nullptr) return state.SkipWithError("no profiles");
  for (auto _ : state) {
    KuTransform* transform = nullptr;
    if (KuIccCreateTransform(&transform, profiles.source, profiles.destination, 0) != kKuIccOk) {
      return state.SkipWithError("no transform");
    }
    KuIccDeleteTransform(transform);
  }
  state.SetLabel(PairName(state.range(0)));
}
BENCHMARK(BM_KuIccCreateTransform)->Arg(kLabToPrinter)->Arg(kMonitorToXYZ);

// range(1): the flags, cmsFLAGS_NOOPTIMIZE (the module's work) or 0.
void BM_cmsCreateTransform(benchmark::State& state) {
  LcmsPair profiles;
  OpenLcmsPair(state.range(0), &profiles);
  if (profiles.source == nullptr || profiles.destination == nullptr) return state.SkipWithError("no profiles");
  const auto flags = static_cast<cmsUInt32Number>(state.range(1));
  for (auto _ : state) {
    cmsHTRANSFORM transform =
        cmsCreateTransform(profiles.source, profiles.inFormat, profiles.destination, profiles.outFormat, 0, flags);
    if (transform == nullptr) return state.SkipWithError("no transform");
    cmsDeleteTransform(transform);
  }
  state.SetLabel(std::string(PairName(state.range(0))) + (flags != 0 ? " NOOPTIMIZE" : " default"));
}
BENCHMARK(BM_cmsCreateTransform)->ArgsProduct({{kLabToPrinter, kMonitorToXYZ}, {cmsFLAGS_NOOPTIMIZE, 0}});

// The module reads its profiles anew for each transform; lcms2 doing the same.
void BM_cmsOpenAndCreateTransform(benchmark::State& state) {
  for (auto _ : state) {
    LcmsPair profiles;
    OpenLcmsPair(state.range(0), &profiles);
    cmsHTRANSFORM transform = cmsCreateTransform(profiles.source, profiles.inFormat, profiles.destination,
                                                 profiles.outFormat, 0, cmsFLAGS_NOOPTIMIZE);
    if (transform == nullptr) return state.SkipWithError("no transform");
    cmsDeleteTransform(transform);
  }
  state.SetLabel(std::string(PairName(state.range(0))) + " NOOPTIMIZE");
}
BENCHMARK(BM_cmsOpenAndCreateTransform)->Arg(kLabToPrinter)->Arg(kMonitorToXYZ);

// Times one pass over kBatch colours, range(1) per call, through a transform
// the library made for the pair range(0). Matched in place, so each pass
// starts from a fresh copy (fed its own output, a transform soon meets the
// same colour again and lcms2 answers from its one-colour cache); the lcms2
// peer copies as much.
template <class Translate>
void TimeLibraryTransform(benchmark::State& state, Translate translate) {
  if (!BindModule()) return state.SkipWithError("no colour-matching module");
  LibraryPair profiles;
  OpenLibraryPair(state.range(0), &profiles);
  KuTransform* transform = nullptr;
  if (KuIccCreateTransform(&transform, profiles.source, profiles.destination, 0) != kKuIccOk) {
    return state.SkipWithError("no transform");
  }
  const auto perCall = static_cast<uint32_t>(state.range(1));
  const std::vector<COLOR> input = Colors(kBatch);
  std::vector<COLOR> colors(kBatch);
  for (auto _ : state) {
    std::copy(input.begin(), input.end(), colors.begin());
    for (uint32_t at = 0; at < kBatch; at += perCall) translate(transform, &colors[at], perCall);
    benchmark::DoNotOptimize(colors.data());
  }
  KuIccDeleteTransform(transform);
  state.counters["worst_units"] = WorstUnits(state.range(0), input, colors);
  state.SetItemsProcessed(state.iterations() * kBatch);
  state.SetLabel(PairName(state.range(0)));
}

void BM_KuIccMatchColors(benchmark::State& state) {
  TimeLibraryTransform(state, [](KuTransform* transform, COLOR* colors, uint32_t count) {
    KuIccMatchColors(transform, count, colors);
  });
}
BENCHMARK(BM_KuIccMatchColors)->ArgsProduct({{kLabToPrinter, kMonitorToXYZ}, {1, kBatch}});

// The module's own entry point on the same transform, without the library's
// wrapper: what the wrapper adds shows beside BM_KuIccMatchColors.
using TranslateColors = int32_t (*)(HTRANSFORM, COLOR*, uint32_t, COLORTYPE, COLOR*, COLORTYPE);

TranslateColors ModuleTranslateColors() {
  static const TranslateColors entry = [] {
    // The module the library bound, once more: the same loaded instance.
    platform::LibraryHandle module = platform::LoadLibrary("kucmm.dll");
    return module != nullptr ? reinterpret_cast<TranslateColors>(platform::GetProcAddress(module, "CMTranslateColors"))
                             : nullptr;
  }();
  return entry;
}

void BM_CMTranslateColors(benchmark::State& state) {
  if (!BindModule() || ModuleTranslateColors() == nullptr) return state.SkipWithError("no colour-matching module");
  const TranslateColors translate = ModuleTranslateColors();
  TimeLibraryTransform(state, [translate](KuTransform* transform, COLOR* colors, uint32_t count) {
    translate(transform->transform, colors, count, transform->inputType, colors, transform->outputType);
  });
}
BENCHMARK(BM_CMTranslateColors)->ArgsProduct({{kLabToPrinter, kMonitorToXYZ}, {1, kBatch}});

// range(1): colours per call; range(2): the flags.
void BM_cmsDoTransform(benchmark::State& state) {
  LcmsPair profiles;
  OpenLcmsPair(state.range(0), &profiles);
  const auto flags = static_cast<cmsUInt32Number>(state.range(2));
  cmsHTRANSFORM transform =
      cmsCreateTransform(profiles.source, profiles.inFormat, profiles.destination, profiles.outFormat, 0, flags);
  if (transform == nullptr) return state.SkipWithError("no transform");
  const auto perCall = static_cast<uint32_t>(state.range(1));
  // Packed words, as lcms2 takes them.
  const uint32_t inChannels = T_CHANNELS(profiles.inFormat);
  const uint32_t outChannels = T_CHANNELS(profiles.outFormat);
  std::vector<uint16_t> input;
  for (const COLOR& color : Colors(kBatch)) {
    for (uint32_t c = 0; c < inChannels; ++c) input.push_back(KuGetColorWord(&color, c));
  }
  std::vector<uint16_t> colors(input.size());
  std::vector<uint16_t> output(size_t{kBatch} * outChannels);
  for (auto _ : state) {
    std::copy(input.begin(), input.end(), colors.begin());
    for (uint32_t at = 0; at < kBatch; at += perCall) {
      cmsDoTransform(transform, &colors[size_t{at} * inChannels], &output[size_t{at} * outChannels], perCall);
    }
    benchmark::DoNotOptimize(output.data());
  }
  cmsDeleteTransform(transform);
  // How far these words lie from the whole pipeline's, colour by colour.
  cmsHTRANSFORM exact = cmsCreateTransform(profiles.source, profiles.inFormat, profiles.destination,
                                           profiles.outFormat, 0, cmsFLAGS_NOOPTIMIZE);
  if (exact == nullptr) return state.SkipWithError("no exact transform");
  std::vector<uint16_t> expected(output.size());
  cmsDoTransform(exact, input.data(), expected.data(), kBatch);
  cmsDeleteTransform(exact);
  int worst = 0;
  for (size_t i = 0; i < output.size(); ++i) worst = std::max(worst, std::abs(int{output[i]} - int{expected[i]}));
  state.counters["worst_units"] = worst;
  state.SetItemsProcessed(state.iterations() * kBatch);
  state.SetLabel(std::string(PairName(state.range(0))) + (flags != 0 ? " NOOPTIMIZE" : " default"));
}
BENCHMARK(BM_cmsDoTransform)->ArgsProduct({{kLabToPrinter, kMonitorToXYZ}, {1, kBatch}, {cmsFLAGS_NOOPTIMIZE, 0}});

}  // namespace
