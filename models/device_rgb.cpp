/*
 * Applies the context's XYZ-to-RGB matrix without clamping, and refreshes a record's deviceColor.
 */
#include "models/monitor.h"

extern "C" {

void KaXYZToRGBDouble(const float* xyz, float* r, float* g, float* b) {
  KaApplyMatrix3(KaGetContext()->xyzToRgbMatrix, xyz[0], xyz[1], xyz[2], r, g, b);
}

void KaCalculateDeviceRGB(VuDerev* color) { VuDerevToCOLORREF(color, &color->deviceColor); }

}  // extern "C"
