// Monitor RGB on the matrix path against CIELAB of the same colours, and the
// whole RGB setter of a record.
#include <benchmark/benchmark.h>

#include <array>
#include <vector>

#include "models/monitor.h"
#include "bench_context.h"
#include "tintex/tintex.h"

namespace {

constexpr int kBatch = kBenchBatch;

// The default monitor on the benchmarks' context.
void Monitor() {
  static const bool ready = (BenchContext(), KaSetDefaultMonitor(), true);
  (void)ready;
}

// Colours spread over the cube up to the white: many are outside the monitor's
// gamut and take the gamut step.
const std::vector<std::array<float, 3>>& Colours() {
  static const std::vector<std::array<float, 3>> colours = BenchColours(4711);
  return colours;
}

void BM_KaXYZToRGB(benchmark::State& state) {
  Monitor();
  const auto& colours = Colours();
  KaRGBColor rgb;
  for (auto _ : state) {
    for (const auto& xyz : colours) {
      KaXYZToRGB(&rgb, xyz.data());
      benchmark::DoNotOptimize(rgb);
    }
  }
  state.SetItemsProcessed(state.iterations() * kBatch);
}
BENCHMARK(BM_KaXYZToRGB);

void BM_KaXYZToLabSameColours(benchmark::State& state) {
  Monitor();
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
BENCHMARK(BM_KaXYZToLabSameColours);

// The setter: RGB to XYZ, the store, and the device colour back through KaXYZToRGB's path.
void BM_KaSetRGB(benchmark::State& state) {
  Monitor();
  std::vector<KaRGBColor> colours(kBatch);
  for (int i = 0; i < kBatch; ++i)
    colours[i] = {static_cast<uint16_t>(i & 255), static_cast<uint16_t>((i * 7) & 255),
                  static_cast<uint16_t>((i * 13) & 255)};
  VuDerev record;
  KaClear(&record);
  for (auto _ : state) {
    for (const KaRGBColor& rgb : colours) {
      KaSetRGB(&record, &rgb);
      benchmark::DoNotOptimize(record);
    }
  }
  state.SetItemsProcessed(state.iterations() * kBatch);
}
BENCHMARK(BM_KaSetRGB);

}  // namespace
