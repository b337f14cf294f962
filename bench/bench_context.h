// One current context for the whole benchmark binary: the library has a
// single current context, so every benchmark works on this one.
#pragma once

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
