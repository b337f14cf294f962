/* Part of the Tintex colour API; include tintex/tintex.h. */
#ifndef TINTEX_MONITOR_H
#define TINTEX_MONITOR_H

#include "tintex/tintex.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Unclipped linear monitor R, G, B (0..255 scale); null outputs are skipped. */
void KaXYZToRGBDouble(const float* xyz, float* r, float* g, float* b);
/* Refreshes the record's deviceColor from its monitor RGB. */
void KaCalculateDeviceRGB(VuDerev* color);

#ifdef __cplusplus
}
#endif

#endif /* TINTEX_MONITOR_H */
