// What the rest of the library uses of the monitor model.
#pragma once

#include "tintex/tintex.h"

// True when |aX - bX| <= 0.2 and |aZ - bZ| <= 0.2 (Y is not compared).
bool KaSameWhite(const float* a, const float* b);

// Keeps adaptToMonitorWhite in step with the context and monitor whites;
// true when it changed.
bool KaUpdateMonitorAdaptation();
