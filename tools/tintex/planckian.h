// The Planckian locus in the CIE 1960 uv diagram (Krystek's rational approximation,
// 1000 K to 15000 K), for the distance Duv of a chromaticity from it and for plots.
#pragma once

namespace cli {

struct Chromaticity {
  double x, y;
};

// CIE 1960 u, v of the black body at kelvin.
void PlanckianUv(double kelvin, double* u, double* v);
Chromaticity PlanckianXy(double kelvin);

// The signed distance of an XYZ's chromaticity from the locus in uv (positive above it,
// towards green); NaN for a triple whose components sum to 0.
double Duv(const float* xyz);

// Beyond this distance a correlated colour temperature means nothing.
inline constexpr double kMaxDuv = 0.05;

}  // namespace cli
