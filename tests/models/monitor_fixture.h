// Contexts with a monitor block: the built-in default monitor, or a hand-made
// one whose linear RGB equals XYZ and whose curves are the identity, so that
// the steps of a conversion show in the device values.
#pragma once

#include "colorimetry/context_fixture.h"
#include "tintex/tintex.h"

class DefaultMonitorTest : public ContextTest {
 protected:
  void SetUp() override;
};

class IdentityMonitorTest : public ContextTest {
 protected:
  void SetUp() override;
};

// The three device values as an array, for comparisons.
struct Rgb {
  uint16_t r, g, b;
  bool operator==(const Rgb&) const = default;
};
Rgb ToRgb(const float* xyz);
Rgb ToRgbWithoutVonKries(const float* xyz);
void PrintTo(const Rgb& rgb, std::ostream* os);
