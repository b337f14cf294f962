// Weighted reflectance of one density channel against its floor, a plain
// 32-term weighted mean in double precision, and parsing of the four
// built-in filter texts.
#include <benchmark/benchmark.h>

#include <cstdlib>

#include "density/density.h"
#include "tintex/tintex.h"
#include "platform/platform.h"

namespace {

const KaDensityFilter* StatusT() {
  static const KaDensityFilter* filter = [] {
    if (!KaDensitySetup(true)) std::abort();
    return KaDensityGetFilter(0);
  }();
  return filter;
}

void Reflectance(float* spectrum) {
  for (int i = 0; i < kKaDensityItems; ++i) spectrum[i] = 0.2f + 0.6f * (i % 5) / 4.0f;
}

void BM_DensityGetReflectance(benchmark::State& state) {
  const KaDensityFilter* filter = StatusT();
  float spectrum[kKaDensityItems];
  Reflectance(spectrum);
  for (auto _ : state) {
    benchmark::DoNotOptimize(spectrum);
    benchmark::DoNotOptimize(KaDensityGetReflectance(filter, spectrum, 3));
  }
}
BENCHMARK(BM_DensityGetReflectance);

// The floor: the same weights, summed in double precision with nothing else.
void BM_WeightedMeanFloor(benchmark::State& state) {
  const float* weights = StatusT()->weights.get() + 3 * kKaDensityItems;
  float spectrum[kKaDensityItems];
  Reflectance(spectrum);
  for (auto _ : state) {
    benchmark::DoNotOptimize(spectrum);
    double weightSum = 0.0;
    double weighted = 0.0;
    for (int i = 0; i < kKaDensityItems; ++i) {
      weightSum += weights[i];
      weighted += static_cast<double>(spectrum[i]) * weights[i];
    }
    benchmark::DoNotOptimize(static_cast<float>(weighted / weightSum));
  }
}
BENCHMARK(BM_WeightedMeanFloor);

// The simple entry point: the filter looked up by status, then four channels of
// reflectance and density.
void BM_PwSpectrumToDensity(benchmark::State& state) {
  StatusT();
  float spectrum[kKaDensityItems];
  Reflectance(spectrum);
  float densities[4];
  for (auto _ : state) {
    benchmark::DoNotOptimize(spectrum);
    PwSpectrumToDensity(spectrum, densities, 0);
    benchmark::DoNotOptimize(densities);
  }
}
BENCHMARK(BM_PwSpectrumToDensity);

// The four built-in texts, parsed one after the other.
void BM_ParseBuiltInFilters(benchmark::State& state) {
  platform::ResourceData texts[4];
  const char* names[] = {"DFST", "DFSM", "DFSE", "DFSA"};
  for (int i = 0; i < 4; ++i) {
    if (!platform::FindResource(platform::ThisModule(), platform::kResourceDensityFilter, names[i], &texts[i])) {
      std::abort();
    }
  }
  for (auto _ : state) {
    for (const platform::ResourceData& text : texts) {
      KaDensityParser parser(text.data, text.size);
      benchmark::DoNotOptimize(parser.Parse());
    }
  }
}
BENCHMARK(BM_ParseBuiltInFilters);

}  // namespace
