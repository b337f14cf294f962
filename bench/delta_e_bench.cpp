// KaDeltaE on records set as Lab, in each of its formulas, against Little CMS's
// cmsDeltaE and cmsCMCdeltaE, which take Lab directly. Each benchmark walks the
// same batch of pairs.
#include <benchmark/benchmark.h>
#include <lcms2.h>

#include <vector>

#include "bench_context.h"
#include "tintex/tintex.h"

namespace {

constexpr int kBatch = 1024;

// Index i names one pair in all four vectors: the records and the lcms2 structs are filled from
// the same floats, so both libraries measure the same colours.
struct Pairs {
  std::vector<VuDerev> standards, samples;
  std::vector<cmsCIELab> labStandards, labSamples;
};

KaContext& Context() { return BenchContext(); }

// Built on the first call and shared by the benchmarks here, which call it before their timed
// loops so that filling the batch is never measured.
const Pairs& Batch() {
  static const Pairs pairs = [] {
    Context();
    Pairs p;
    unsigned seed = 2024;
    // One step of a linear congruential generator, wrapping modulo 2^32. Bits 8 to 23 give
    // 0..65535, so both ends can occur: for -100..100, 0 gives -100, 65535 gives 100 and 32768
    // about 0.0015.
    auto next = [&seed](float low, float high) {
      seed = seed * 1103515245u + 12345u;
      return low + (high - low) * static_cast<float>((seed >> 8) & 0xFFFF) / 65535.0f;
    };
    for (int i = 0; i < kBatch; ++i) {
      // Braced initialisers run left to right, so the draws keep a fixed order and the batch is
      // the same on every run.
      const float a[3] = {next(1, 100), next(-100, 100), next(-100, 100)};
      const float b[3] = {next(1, 100), next(-100, 100), next(-100, 100)};
      VuDerev standard, sample;
      KaClear(&standard);
      KaClear(&sample);
      KaSetLab(&standard, a);
      KaSetLab(&sample, b);
      p.standards.push_back(standard);
      p.samples.push_back(sample);
      p.labStandards.push_back({a[0], a[1], a[2]});
      p.labSamples.push_back({b[0], b[1], b[2]});
    }
    return p;
  }();
  return pairs;
}

void RunKaDeltaE(benchmark::State& state, uint16_t formula) {
  const Pairs& pairs = Batch();
  // KaDeltaE takes no formula argument; the choice lives in the shared context and stays there
  // after the return, so it is set anew before timing.
  Context().deltaESpace = formula;
  for (auto _ : state) {
    double sum = 0;
    for (int i = 0; i < kBatch; ++i) sum += KaDeltaE(&pairs.standards[i], &pairs.samples[i]);
    // The sum depends on all the results, so one barrier per pass keeps the calls alive without
    // adding its cost to each pair.
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * kBatch);
}

void BM_KaDeltaE_Lab(benchmark::State& state) { RunKaDeltaE(state, kKaDeltaELab); }
void BM_KaDeltaE_Luv(benchmark::State& state) { RunKaDeltaE(state, kKaDeltaELuv); }
void BM_KaDeltaE_CMC(benchmark::State& state) { RunKaDeltaE(state, kKaDeltaECMC); }

void BM_cmsDeltaE(benchmark::State& state) {
  const Pairs& pairs = Batch();
  for (auto _ : state) {
    double sum = 0;
    for (int i = 0; i < kBatch; ++i) sum += cmsDeltaE(&pairs.labStandards[i], &pairs.labSamples[i]);
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * kBatch);
}

void BM_cmsCMCdeltaE(benchmark::State& state) {
  const Pairs& pairs = Batch();
  for (auto _ : state) {
    double sum = 0;
    // The weights are l = 2 and c = 1, the CMC(2:1) form. CMC is not symmetric: its tolerances
    // come from the first colour, so the standard must stay first.
    for (int i = 0; i < kBatch; ++i) sum += cmsCMCdeltaE(&pairs.labStandards[i], &pairs.labSamples[i], 2.0, 1.0);
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * kBatch);
}

// Benchmarks run in order of registration, which puts each lcms2 peer right after its counterpart
// in the report; Luv has no peer here and comes last.
BENCHMARK(BM_KaDeltaE_Lab);
BENCHMARK(BM_cmsDeltaE);
BENCHMARK(BM_KaDeltaE_CMC);
BENCHMARK(BM_cmsCMCdeltaE);
BENCHMARK(BM_KaDeltaE_Luv);

}  // namespace
