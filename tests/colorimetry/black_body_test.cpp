#include <cmath>
#include <cstdint>
#include <limits>

#include <gtest/gtest.h>

#include "tintex/tintex.h"

namespace {

// XYZ of chromaticity x, y at luminance Y.
void FromChromaticity(double x, double y, double luminance, float* xyz) {
  xyz[0] = static_cast<float>(x / y * luminance);
  xyz[1] = static_cast<float>(luminance);
  xyz[2] = static_cast<float>((1 - x - y) / y * luminance);
}

TEST(BlackBody, KnownWhites) {
  const struct {
    const char* name;
    double x, y;
    int32_t low, high;  // the correlated temperature lies in between
  } whites[] = {
      {"A", 0.44757, 0.40745, 2800, 2900},   {"D50", 0.34567, 0.35850, 4950, 5050},
      {"D65", 0.31271, 0.32902, 6450, 6550}, {"F2", 0.37208, 0.37529, 4150, 4300},
  };
  for (const auto& w : whites) {
    float xyz[3];
    FromChromaticity(w.x, w.y, 100.0, xyz);
    const int32_t kelvin = KaClosestBlackBodyTemperature(xyz);
    EXPECT_GE(kelvin, w.low) << w.name;
    EXPECT_LE(kelvin, w.high) << w.name;
  }
}

TEST(BlackBody, OnlyTheChromaticityCounts) {
  const float d65[3] = {95.02414f, 100.0f, 108.73967f};
  const int32_t kelvin = KaClosestBlackBodyTemperature(d65);
  for (float factor : {1e-3f, 0.5f, 2.0f, 7.0f, 1e4f}) {
    const float scaled[3] = {d65[0] * factor, d65[1] * factor, d65[2] * factor};
    EXPECT_EQ(KaClosestBlackBodyTemperature(scaled), kelvin) << factor;
  }
}

// The temperature is truncated: find chromaticities on the locus whose quotient
// has a large fractional part and check that it is dropped.
TEST(BlackBody, TruncatesTowardZero) {
  const double c[5] = {1883.8668313242, -2677.5351436595, 1608.30433121056, -447.244942691479, 45.823777830166};
  int checked = 0;
  for (int step = 0; step < 2000 && checked < 5; ++step) {
    const float xyz[3] = {30.0f + step * 0.01f, 32.0f, 30.0f};
    const double sum = static_cast<double>(xyz[0]) + xyz[1] + xyz[2];
    const double x = static_cast<float>(xyz[0] / sum);
    const double y = static_cast<float>(xyz[1] / sum);
    const double theta = std::atan2(y - 0.19, x - 0.34);
    const double mireds = c[0] + theta * (c[1] + theta * (c[2] + theta * (c[3] + theta * c[4])));
    const double kelvin = 1e6 / mireds;
    const double fraction = kelvin - std::floor(kelvin);
    if (fraction < 0.9 || fraction > 0.99) continue;
    EXPECT_EQ(KaClosestBlackBodyTemperature(xyz), static_cast<int32_t>(std::floor(kelvin))) << kelvin;
    ++checked;
  }
  EXPECT_EQ(checked, 5);
}

// Every triple gives an answer, even where the polynomial means nothing.
TEST(BlackBody, AnyTripleHasAResult) {
  const float zero[3] = {0, 0, 0};
  const float blue[3] = {0, 0, 5};  // the same chromaticity (0, 0)
  EXPECT_EQ(KaClosestBlackBodyTemperature(zero), KaClosestBlackBodyTemperature(blue));
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float undefined[3] = {nan, 1, 1};
  EXPECT_EQ(KaClosestBlackBodyTemperature(undefined), 0);
}

}  // namespace
