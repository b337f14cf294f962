// One current context for the whole benchmark binary: the library has a
// single current context, so every benchmark works on this one.
#pragma once

#include <array>
#include <vector>

#include "tintex/tintex.h"

inline constexpr float kBenchWhite[3] = {95.02414f, 100.0f, 108.73967f};

// Made current on first use, holding the library's D65 white; benchmarks add
// what they need (an observer, a monitor, a delta-E space).
inline KaContext& BenchContext() {
  static KaContext context = [] {
    KaContext c{};
    for (int i = 0; i < 3; ++i) c.white[i] = kBenchWhite[i];
    return c;
  }();
  static const bool current = (KaSetContext(&context), KaGetContext() == &context);
  (void)current;
  return context;
}

inline constexpr int kBenchBatch = 1024;

// A batch of XYZ colours spread over the cube up to the white, dark ones and
// (for a monitor) out-of-gamut ones included; the seed tells batches apart.
inline std::vector<std::array<float, 3>> BenchColours(unsigned seed) {
  std::vector<std::array<float, 3>> colours(kBenchBatch);
  for (auto& xyz : colours) {
    for (int i = 0; i < 3; ++i) {
      seed = seed * 1103515245u + 12345u;
      xyz[i] = kBenchWhite[i] * static_cast<float>((seed >> 8) & 0xFFFF) / 65535.0f;
    }
  }
  return colours;
}
