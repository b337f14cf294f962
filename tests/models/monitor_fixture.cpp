/*
 * Prepares the shared context for the monitor tests and wraps the XYZ to RGB calls so that their
 * results can be compared and printed. Each SetUp runs the base one first and then writes the
 * monitor fields, so a test can change single fields afterwards.
 */
#include "models/monitor_fixture.h"

#include <ostream>

#include "models/monitor.h"

void DefaultMonitorTest::SetUp() {
  ContextTest::SetUp();
  context.monitorManaged = 1;  // as initialisation leaves it
  KaSetDefaultMonitor();
}

void IdentityMonitorTest::SetUp() {
  ContextTest::SetUp();
  for (int i = 0; i < 9; ++i) {
    // Indices 0, 4 and 8 are the diagonal, which makes both matrices the identity.
    context.rgbToXyzMatrix[i] = i % 4 == 0 ? 1.0f : 0.0f;
    context.xyzToRgbMatrix[i] = i % 4 == 0 ? 1.0f : 0.0f;
  }
  for (int ch = 0; ch < 3; ++ch) {
    context.monitorWhite[ch] = 200.0f;
    for (int i = 0; i < 256; ++i) {
      context.outputCurves[ch][i] = static_cast<uint8_t>(i);
      context.inputCurves[ch][i] = static_cast<uint8_t>(i);
    }
  }
  context.monitorReady = 1;
  context.monitorManaged = 1;
}

Rgb ToRgb(const float* xyz) {
  KaRGBColor rgb;
  KaXYZToRGB(&rgb, xyz);
  return {rgb.r, rgb.g, rgb.b};
}

Rgb ToRgbWithoutVonKries(const float* xyz) {
  KaRGBColor rgb;
  KaXYZToRGBWithoutVonKries(&rgb, xyz);
  return {rgb.r, rgb.g, rgb.b};
}

void PrintTo(const Rgb& rgb, std::ostream* os) { *os << "(" << rgb.r << ", " << rgb.g << ", " << rgb.b << ")"; }
