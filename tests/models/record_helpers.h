// Small helpers of the colour-model tests: a cleared record and an RGB check
// that prints both triples.
#pragma once

#include <gtest/gtest.h>

#include "tintex/tintex.h"

inline VuDerev ClearedRecord() {
  VuDerev color;
  KaClear(&color);
  return color;
}

inline ::testing::AssertionResult IsRGB(const KaRGBColor& actual, uint16_t r, uint16_t g, uint16_t b) {
  if (actual.r == r && actual.g == g && actual.b == b) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "(" << actual.r << ", " << actual.g << ", " << actual.b << ") instead of ("
                                       << r << ", " << g << ", " << b << ")";
}
