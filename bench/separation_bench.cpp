// Separation side by side with its floor and its peer: a Photoshop context's
// KaGetCMYKSeparation against a plain trilinear interpolation of the same
// table, and the profile separator's GetSeparation against lcms2's
// cmsDoTransform of one colour, Lab to the same CMYK profile. The colour-
// matching module evaluates the whole pipeline exactly, so the lcms2 peer of
// the same result is made with cmsFLAGS_NOOPTIMIZE.
#include <benchmark/benchmark.h>
#include <lcms2.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench/bench_context.h"
#include "bench/colour_matching.h"
#include "bench/lcms_identity.h"
#include "tintex/separation.h"

namespace {

constexpr int kNodes = 33;
constexpr const char* kProfile = "FOGRA39L_gamt.icc";

// Lab colours over the whole space, as records set in Lab.
const std::vector<VuDerev>& LabRecords() {
  static const std::vector<VuDerev> records = [] {
    BenchContext();
    std::vector<VuDerev> colors(kBenchBatch);
    uint32_t seed = 77;
    for (VuDerev& color : colors) {
      float lab[3];
      for (int i = 0; i < 3; ++i) {
        seed = seed * 1664525u + 1013904223u;
        const float unit = static_cast<float>(seed >> 8) / 16777216.0f;
        lab[i] = i == 0 ? 100 * unit : 255 * unit - 128;
      }
      KaClear(&color);
      KaSetLab(&color, lab);
    }
    return colors;
  }();
  return records;
}

std::vector<std::array<float, 3>> LabValues() {
  std::vector<std::array<float, 3>> values;
  for (const VuDerev& color : LabRecords()) {
    std::array<float, 3> lab;
    KaGetLab(&color, lab.data());
    values.push_back(lab);
  }
  return values;
}

// A bare table of bytes without structure, in a file of its own.
const std::vector<uint8_t>& Table() {
  static const std::vector<uint8_t> table = [] {
    std::vector<uint8_t> bytes(KaSepPhotoshop::kTableSize);
    uint32_t seed = 5;
    for (uint8_t& byte : bytes) {
      seed = seed * 1103515245u + 12345u;
      byte = static_cast<uint8_t>(seed >> 16);
    }
    return bytes;
  }();
  return table;
}

std::string TableFile() {
  static const std::string path = [] {
    char pattern[] = "/tmp/tintex-bench-XXXXXX";
    if (mkdtemp(pattern) == nullptr) return std::string();
    const std::string file = std::string(pattern) + "/table.ps";
    FILE* out = std::fopen(file.c_str(), "wb");
    if (out == nullptr) return std::string();
    std::fwrite(Table().data(), 1, Table().size(), out);
    std::fclose(out);
    return file;
  }();
  return path;
}

void BM_KaGetCMYKSeparation_Photoshop(benchmark::State& state) {
  const std::vector<VuDerev>& colors = LabRecords();
  KaSepContextInfo info{};
  info.size = sizeof info;
  info.cms = kKaCmsPhotoshop;
  const std::string path = TableFile();
  path.copy(info.path, sizeof info.path - 1);
  void* context = KaCMYKCreateContext(&info);
  if (context == nullptr) return state.SkipWithError("no context");
  float inks[4];
  for (auto _ : state) {
    for (const VuDerev& color : colors) {
      benchmark::DoNotOptimize(KaGetCMYKSeparation(context, &color, inks));
      benchmark::DoNotOptimize(inks);
    }
  }
  KaCMYKDeleteContext(context);
  state.SetItemsProcessed(state.iterations() * kBenchBatch);
}
BENCHMARK(BM_KaGetCMYKSeparation_Photoshop);

// The floor: the same interpolation written plainly, on Lab values at hand.
void BM_PlainTrilinear(benchmark::State& state) {
  const std::vector<std::array<float, 3>> values = LabValues();
  const uint8_t* table = Table().data();
  float inks[4];
  for (auto _ : state) {
    for (const auto& lab : values) {
      const int L = std::clamp(static_cast<int>(lab[0]), 0, 100);
      const int a = std::clamp(static_cast<int>(lab[1]), -128, 127) + 128;
      const int b = std::clamp(static_cast<int>(lab[2]), -128, 127) + 128;
      const int sL = L == 100 ? 256 : 255 * L / 100, sA = a == 255 ? 256 : a, sB = b == 255 ? 256 : b;
      const int l0 = sL / 8, a0 = sA / 8, b0 = sB / 8;
      const double x = (sL % 8) / 8.0, y = (sA % 8) / 8.0, z = (sB % 8) / 8.0;
      const int l1 = std::min(l0 + 1, 32), a1 = std::min(a0 + 1, 32), b1 = std::min(b0 + 1, 32);
      auto node = [&](int l, int aa, int bb, int k) { return table[4 * ((l * kNodes + aa) * kNodes + bb) + k]; };
      for (int k = 0; k < 4; ++k) {
        const double c00 = node(l0, a0, b0, k) * (1 - z) + node(l0, a0, b1, k) * z;
        const double c01 = node(l0, a1, b0, k) * (1 - z) + node(l0, a1, b1, k) * z;
        const double c10 = node(l1, a0, b0, k) * (1 - z) + node(l1, a0, b1, k) * z;
        const double c11 = node(l1, a1, b0, k) * (1 - z) + node(l1, a1, b1, k) * z;
        const double v = (c00 * (1 - y) + c01 * y) * (1 - x) + (c10 * (1 - y) + c11 * y) * x;
        inks[k] = static_cast<float>((255 - static_cast<int>(v + 0.5)) / 255.0);
      }
      benchmark::DoNotOptimize(inks);
    }
  }
  state.SetItemsProcessed(state.iterations() * kBenchBatch);
}
BENCHMARK(BM_PlainTrilinear);

void BM_KaSepColorSync2_GetSeparation(benchmark::State& state) {
  // The separator names its profile in the colour directory.
  setenv("KU_COLOR", TINTEX_FIXTURE_PROFILES, 1);
  if (!BindModule()) return state.SkipWithError("no colour-matching module");
  const std::vector<VuDerev>& colors = LabRecords();
  KaSepColorSync2 separator;
  try {
    separator.IKaSepColorSync2(kProfile, INTENT_RELATIVE_COLORIMETRIC, INTENT_RELATIVE_COLORIMETRIC);
    float inks[4];
    separator.GetSeparation(&colors[0], inks);  // the transform is built on first use
    for (auto _ : state) {
      for (const VuDerev& color : colors) {
        separator.GetSeparation(&color, inks);
        benchmark::DoNotOptimize(inks);
      }
    }
  } catch (const KoException& exception) {
    return state.SkipWithError(("separator exception " + std::to_string(exception.GetNumber())).c_str());
  }
  state.SetItemsProcessed(state.iterations() * kBenchBatch);
}
BENCHMARK(BM_KaSepColorSync2_GetSeparation);

// The peer: one colour per call, its Lab words encoded as the separator does.
void BM_cmsDoTransform_OneColour(benchmark::State& state) {
  cmsHPROFILE lab = LcmsIdentity(cmsSigLabData);
  cmsHPROFILE printer = cmsOpenProfileFromFile((std::string(TINTEX_FIXTURE_PROFILES) + "/" + kProfile).c_str(), "r");
  cmsHTRANSFORM transform = cmsCreateTransform(lab, TYPE_LabV2_16, printer, TYPE_CMYK_16,
                                               INTENT_RELATIVE_COLORIMETRIC, cmsFLAGS_NOOPTIMIZE);
  if (transform == nullptr) return state.SkipWithError("no transform");
  std::vector<std::array<uint16_t, 3>> words;
  for (const auto& value : LabValues()) {
    words.push_back({static_cast<uint16_t>(value[0] * 652.8000000000001),
                     static_cast<uint16_t>((value[1] + 128.0) * 256.0),
                     static_cast<uint16_t>((value[2] + 128.0) * 256.0)});
  }
  uint16_t cmyk[4];
  for (auto _ : state) {
    for (const auto& color : words) {
      cmsDoTransform(transform, color.data(), cmyk, 1);
      benchmark::DoNotOptimize(cmyk);
    }
  }
  cmsDeleteTransform(transform);
  cmsCloseProfile(printer);
  cmsCloseProfile(lab);
  state.SetItemsProcessed(state.iterations() * kBenchBatch);
}
BENCHMARK(BM_cmsDoTransform_OneColour);

}  // namespace
