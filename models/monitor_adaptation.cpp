/*
 * Records in the context whether its white differs from that of a ready, managed monitor by over
 * 0.2 in X or Z, and reports changes.
 */
#include <cmath>

#include "models/monitor.h"

bool KaSameWhite(const float* a, const float* b) {
  return std::fabs(a[0] - b[0]) <= 0.2f && std::fabs(a[2] - b[2]) <= 0.2f;
}

bool KaUpdateMonitorAdaptation() {
  KaContext* context = KaGetContext();
  const KaBool adapt =
      context->monitorManaged && context->monitorReady && !KaSameWhite(context->white, context->monitorWhite);
  const bool changed = (adapt != 0) != (context->adaptToMonitorWhite != 0);
  context->adaptToMonitorWhite = adapt;
  return changed;
}
