#include "tintex/tintex.h"

extern "C" {

void KaXYZToRGBDouble(const float* xyz, float* r, float* g, float* b) {
  const float* m = KaGetContext()->xyzToRgbMatrix;
  float* out[3] = {r, g, b};
  for (int i = 0; i < 3; ++i) {
    if (out[i] == nullptr) continue;
    *out[i] = static_cast<float>(static_cast<double>(m[3 * i]) * xyz[0] + static_cast<double>(m[3 * i + 1]) * xyz[1] +
                                 static_cast<double>(m[3 * i + 2]) * xyz[2]);
  }
}

// PLACEHOLDER until the monitor RGB model lands: every record's device colour
// reads black.
void KaCalculateDeviceRGB(VuDerev* color) { color->deviceColor = 0x02000000u; }

}  // extern "C"
