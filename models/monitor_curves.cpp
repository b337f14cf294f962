// The monitor's tone curves, tabulated once per set-up so that no conversion
// runs a power function.
#include <algorithm>
#include <cmath>

#include "models/monitor.h"

void KaBuildMonitorCurves() {
  KaContext* context = KaGetContext();
  constexpr float kStepF = 1.0f / 255.0f;
  constexpr double kStep = 1.0 / 255.0;
  for (int ch = 0; ch < 3; ++ch) {
    const float gamma = context->monitorGamma[ch];
    const float inverseGamma = 1.0f / gamma;
    for (int i = 0; i < 256; ++i) {
      const double device = 255.0 * std::pow(static_cast<double>(i * kStepF), inverseGamma) + 0.5;
      context->outputCurves[ch][i] = static_cast<uint8_t>(std::clamp(device, 0.0, 255.0));
      context->inputCurves[ch][i] = static_cast<uint8_t>(255.0 * std::pow(i * kStep, static_cast<double>(gamma)));
    }
  }
}
