// The monitor's two matrices from the chromaticities of its primaries and white.
#include <cmath>
#include <cstring>

#include "models/monitor.h"

bool KaBuildRGBMatrices(float* rgbToXyz, float* xyzToRgb, float xr, float yr, float xg, float yg, float xb,
                        float yb, float xw, float yw, float k) {
  // Primaries on one line span no gamut. Rounded chromaticities rarely give a
  // determinant of exactly 0, so their triangle must be clearly larger than
  // single precision can tell from nothing.
  const double doubleArea = (static_cast<double>(xg) - xr) * (static_cast<double>(yb) - yr) -
                            (static_cast<double>(xb) - xr) * (static_cast<double>(yg) - yr);
  if (std::fabs(doubleArea) < 1e-6) return false;
  // Columns R, G, B hold each primary's x, y, z.
  const float primaries[9] = {xr, xg, xb, yr, yg, yb, 1.0f - xr - yr, 1.0f - xg - yg, 1.0f - xb - yb};
  float inverse[9];
  std::memcpy(inverse, primaries, sizeof inverse);
  if (yw == 0.0f || !KaMatrix3Invert(inverse)) return false;

  const float white[3] = {xw / yw, 1.0f, (1.0f - xw - yw) / yw};
  // The weight of each primary that makes the white; k scales linear RGB to 0..255.
  float weight[3];
  for (int i = 0; i < 3; ++i) {
    weight[i] = (inverse[3 * i] * white[0] + inverse[3 * i + 1] * white[1] + inverse[3 * i + 2] * white[2]) / k;
    // A white on the edge of the primaries' triangle leaves a primary unused.
    if (weight[i] == 0.0f) return false;
  }
  for (int row = 0; row < 3; ++row) {
    for (int col = 0; col < 3; ++col) {
      rgbToXyz[3 * row + col] = primaries[3 * row + col] * weight[col];
      xyzToRgb[3 * row + col] = inverse[3 * row + col] / weight[row];
    }
  }
  return true;
}

bool KaSetMonitorPrimaries(float xr, float yr, float xg, float yg, float xb, float yb, float xw, float yw,
                           float k) {
  KaContext* context = KaGetContext();
  if (!KaBuildRGBMatrices(context->rgbToXyzMatrix, context->xyzToRgbMatrix, xr, yr, xg, yg, xb, yb, xw, yw, k))
    return false;
  context->monitorReady = 1;
  return true;
}
