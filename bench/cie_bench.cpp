// CIELAB against Little CMS with the same white, and a record's LCh read
// through XYZ. Each benchmark converts the same batch of colours.
#include <benchmark/benchmark.h>
#include <lcms2.h>

#include <array>
#include <vector>

#include "bench_context.h"
#include "tintex/tintex.h"

namespace {

constexpr const float* kWhite = kBenchWhite;
constexpr int kBatch = kBenchBatch;

KaContext& Context() { return BenchContext(); }

const cmsCIEXYZ& LcmsWhite() {
  static const cmsCIEXYZ white = {kWhite[0] / 100.0, kWhite[1] / 100.0, kWhite[2] / 100.0};
  return white;
}

// Colours spread over the cube up to the white, dark ones included.
const std::vector<std::array<float, 3>>& Colours() {
  static const std::vector<std::array<float, 3>> colours = BenchColours(12345);
  return colours;
}

const std::vector<std::array<float, 3>>& LabColours() {
  static const std::vector<std::array<float, 3>> labs = [] {
    Context();
    std::vector<std::array<float, 3>> l(kBatch);
    for (int i = 0; i < kBatch; ++i) KaXYZToLab(l[i].data(), Colours()[i].data());
    return l;
  }();
  return labs;
}

void BM_KaXYZToLab(benchmark::State& state) {
  Context();
  const auto& colours = Colours();
  float lab[3];
  for (auto _ : state) {
    for (const auto& xyz : colours) {
      KaXYZToLab(lab, xyz.data());
      benchmark::DoNotOptimize(lab);
    }
  }
  state.SetItemsProcessed(state.iterations() * kBatch);
}
BENCHMARK(BM_KaXYZToLab);

void BM_cmsXYZ2Lab(benchmark::State& state) {
  // The same colours on lcms2's 0..1 scale, converted before timing.
  std::vector<cmsCIEXYZ> colours;
  for (const auto& xyz : Colours()) colours.push_back({xyz[0] / 100.0, xyz[1] / 100.0, xyz[2] / 100.0});
  const cmsCIEXYZ* white = &LcmsWhite();
  cmsCIELab lab;
  for (auto _ : state) {
    for (const cmsCIEXYZ& xyz : colours) {
      cmsXYZ2Lab(white, &lab, &xyz);
      benchmark::DoNotOptimize(lab);
    }
  }
  state.SetItemsProcessed(state.iterations() * kBatch);
}
BENCHMARK(BM_cmsXYZ2Lab);

void BM_KaLabToXYZ(benchmark::State& state) {
  Context();
  const auto& labs = LabColours();
  float xyz[3];
  for (auto _ : state) {
    for (const auto& lab : labs) {
      KaLabToXYZ(xyz, lab.data());
      benchmark::DoNotOptimize(xyz);
    }
  }
  state.SetItemsProcessed(state.iterations() * kBatch);
}
BENCHMARK(BM_KaLabToXYZ);

void BM_cmsLab2XYZ(benchmark::State& state) {
  std::vector<cmsCIELab> labs;
  for (const auto& lab : LabColours()) labs.push_back({lab[0], lab[1], lab[2]});
  const cmsCIEXYZ* white = &LcmsWhite();
  cmsCIEXYZ xyz;
  for (auto _ : state) {
    for (const cmsCIELab& lab : labs) {
      cmsLab2XYZ(white, &xyz, &lab);
      benchmark::DoNotOptimize(xyz);
    }
  }
  state.SetItemsProcessed(state.iterations() * kBatch);
}
BENCHMARK(BM_cmsLab2XYZ);

// A record set as XYZ: the LCh getter scales to the context white and converts.
void BM_KaGetLabLChOfXYZRecord(benchmark::State& state) {
  Context();
  const auto& colours = Colours();
  std::vector<VuDerev> records(kBatch);
  for (int i = 0; i < kBatch; ++i) {
    KaClear(&records[i]);
    KaSetXYZ(&records[i], colours[i].data());
  }
  float lch[3];
  for (auto _ : state) {
    for (const VuDerev& record : records) {
      KaGetLabLCh(&record, lch);
      benchmark::DoNotOptimize(lch);
    }
  }
  state.SetItemsProcessed(state.iterations() * kBatch);
}
BENCHMARK(BM_KaGetLabLChOfXYZRecord);

}  // namespace
