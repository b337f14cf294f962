// The monitor installed when no monitor profile can be used.
#include "models/monitor.h"

void KaSetDefaultMonitor() {
  // The primaries add up to the white.
  static constexpr float kWhite[3] = {95.05f, 100.0f, 108.91f};
  static constexpr float kRed[3] = {42.51f, 23.84f, 3.35f};
  static constexpr float kGreen[3] = {34.79f, 68.64f, 13.31f};
  static constexpr float kBlue[3] = {17.75f, 7.52f, 92.25f};
  float w[3], r[3], g[3], b[3];
  KaXYZToxyY(w, kWhite);
  KaXYZToxyY(r, kRed);
  KaXYZToxyY(g, kGreen);
  KaXYZToxyY(b, kBlue);
  KaSetMonitorPrimaries(r[0], r[1], g[0], g[1], b[0], b[1], w[0], w[1], 2.55f);

  KaContext* context = KaGetContext();
  for (int i = 0; i < 3; ++i) {
    context->monitorWhite[i] = kWhite[i];
    context->monitorGamma[i] = 1.8f;
  }
  KaBuildMonitorCurves();
}
