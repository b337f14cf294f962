/*
 * Computes points of the Planckian locus and the signed distance of a colour from it. PlanckianUv
 * evaluates the curve; PlanckianXy converts its result to xy, and Duv searches along it for the
 * nearest temperature.
 */
#include "planckian.h"

#include <cmath>
#include <limits>

namespace cli {

void PlanckianUv(double t, double* u, double* v) {
  *u = (0.860117757 + 1.54118254e-4 * t + 1.28641212e-7 * t * t) / (1 + 8.42420235e-4 * t + 7.08145163e-7 * t * t);
  *v = (0.317398726 + 4.22806245e-5 * t + 4.20481691e-8 * t * t) / (1 - 2.89741816e-5 * t + 1.61456053e-7 * t * t);
}

Chromaticity PlanckianXy(double kelvin) {
  double u, v;
  PlanckianUv(kelvin, &u, &v);
  // The inverse of the xy to uv projection: u 0.2, v 0.3 give d 2 and x = y = 0.3.
  const double d = 2 * u - 8 * v + 4;
  return {3 * u / d, 2 * v / d};
}

double Duv(const float* xyz) {
  const double denominator = xyz[0] + 15.0 * xyz[1] + 3.0 * xyz[2];
  if (denominator == 0 || xyz[0] + xyz[1] + xyz[2] == 0) return std::numeric_limits<double>::quiet_NaN();
  const double u = 4 * xyz[0] / denominator, v = 6 * xyz[1] / denominator;
  const auto distance = [u, v](double t) {
    double lu, lv;
    PlanckianUv(t, &lu, &lv);
    return std::hypot(u - lu, v - lv);
  };
  // The nearest point in mireds, where the locus is evenly spread: a coarse scan, then
  // golden-section refinement around the best sample.
  constexpr double kLow = 1e6 / 15000, kHigh = 1e6 / 1000;
  constexpr int kSteps = 200;
  double best = kLow;
  for (int i = 0; i <= kSteps; ++i) {
    const double mired = kLow + (kHigh - kLow) * i / kSteps;
    if (distance(1e6 / mired) < distance(1e6 / best)) best = mired;
  }
  const double step = (kHigh - kLow) / kSteps;
  // The bracket spans one scan step either side of the best sample, clamped to the locus's range.
  double a = std::fmax(kLow, best - step), b = std::fmin(kHigh, best + step);
  const double ratio = (std::sqrt(5.0) - 1) / 2;
  // Each pass keeps 0.618 of the bracket, so 60 passes leave about 3e-13 of it.
  for (int i = 0; i < 60; ++i) {
    const double c = b - ratio * (b - a), d = a + ratio * (b - a);
    if (distance(1e6 / c) < distance(1e6 / d))
      b = d;
    else
      a = c;
  }
  const double t = 1e6 / ((a + b) / 2);
  double lu, lv, nu, nv;
  PlanckianUv(t, &lu, &lv);
  // The sign from the side of the locus: the tangent towards higher temperatures.
  PlanckianUv(t * 1.001, &nu, &nv);
  // Both u and v fall towards higher temperatures, so a point above the locus gives a negative
  // cross product; hence the minus below.
  const double cross = (nu - lu) * (v - lv) - (nv - lv) * (u - lu);
  return std::copysign(std::hypot(u - lu, v - lv), -cross);
}

}  // namespace cli
