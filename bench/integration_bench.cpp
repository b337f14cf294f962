// Reflectance integration against its floor, a plain double-precision dot
// product of the same 96 weights, and the whole spectrum setter.
#include <benchmark/benchmark.h>

#include <cstdlib>

#include "bench_context.h"
#include "colorimetry/colorimetry.h"

namespace {

// A context with the CIE 1931 observer and a smooth illuminant.
KaContext* Context() {
  KaContext& context = BenchContext();
  static const bool ready = [] {
    if (!KaLoadObserver("CIE1931")) return false;
    float illuminant[kKaSpectrumSamples];
    for (int i = 0; i < kKaSpectrumSamples; ++i) illuminant[i] = 0.5f + 0.5f * i / (kKaSpectrumSamples - 1);
    KaSetIlluminantTables(illuminant);
    return true;
  }();
  if (!ready) std::abort();
  return &context;
}

void Reflectance(float* spectrum) {
  for (int i = 0; i < kKaSpectrumSamples; ++i) spectrum[i] = 0.2f + 0.6f * (i % 5) / 4.0f;
}

void BM_SpectrumToXYZ(benchmark::State& state) {
  Context();
  float spectrum[kKaSpectrumSamples];
  Reflectance(spectrum);
  float xyz[3];
  for (auto _ : state) {
    benchmark::DoNotOptimize(spectrum);
    KaSpectrumToXYZ(xyz, spectrum);
    benchmark::DoNotOptimize(xyz);
  }
}
BENCHMARK(BM_SpectrumToXYZ);

// The floor: three 32-term double dot products over the context's weights.
void BM_DoubleDotProductFloor(benchmark::State& state) {
  const KaContext* context = Context();
  float spectrum[kKaSpectrumSamples];
  Reflectance(spectrum);
  float xyz[3];
  for (auto _ : state) {
    benchmark::DoNotOptimize(spectrum);
    for (int c = 0; c < 3; ++c) {
      double sum = 0;
      for (int i = 0; i < kKaSpectrumSamples; ++i)
        sum += static_cast<double>(spectrum[i]) * context->weightedCoeffs[c][i];
      xyz[c] = static_cast<float>(sum * context->normFactor);
    }
    benchmark::DoNotOptimize(xyz);
  }
}
BENCHMARK(BM_DoubleDotProductFloor);

void BM_SetSpectrum(benchmark::State& state) {
  Context();
  float spectrum[kKaSpectrumSamples];
  Reflectance(spectrum);
  VuDerev color;
  KaClear(&color);
  for (auto _ : state) {
    benchmark::DoNotOptimize(spectrum);
    KaSetSpectrum(&color, spectrum);
    benchmark::DoNotOptimize(color);
  }
}
BENCHMARK(BM_SetSpectrum);

}  // namespace
