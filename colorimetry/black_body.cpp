#include <cmath>
#include <cstdint>

#include "tintex/tintex.h"

namespace {

// Centre of the angle in the CIE 1931 chromaticity diagram.
constexpr double kCentreX = 0.34;
constexpr double kCentreY = 0.19;
// Reciprocal temperature in mireds as a polynomial of the angle in radians.
constexpr double kMireds[5] = {1883.8668313242, -2677.5351436595, 1608.30433121056, -447.244942691479,
                               45.823777830166};

}  // namespace

extern "C" int32_t KaClosestBlackBodyTemperature(const float* xyz) {
  float xyy[3];
  KaXYZToxyY(xyy, xyz);
  const double theta = std::atan2(xyy[1] - kCentreY, xyy[0] - kCentreX);
  const double mireds = kMireds[0] + kMireds[1] * theta + kMireds[2] * std::pow(theta, 2) +
                        kMireds[3] * std::pow(theta, 3) + kMireds[4] * std::pow(theta, 4);
  const double kelvin = 1000000.0 / mireds;
  // Off the locus the quotient may leave the 32-bit range: it saturates (NaN gives 0).
  if (std::isnan(kelvin)) return 0;
  if (kelvin >= 2147483648.0) return INT32_MAX;
  if (kelvin <= -2147483649.0) return INT32_MIN;
  return static_cast<int32_t>(kelvin);
}
