/* Part of the Tintex colour API; include tintex/tintex.h. */
#ifndef TINTEX_MONITOR_H
#define TINTEX_MONITOR_H

#include "tintex/tintex.h"

#ifdef __cplusplus
extern "C" {
#endif

/* ------------------------------------------------------------------ monitor RGB
 * XYZ on the 0..100 scale; device RGB 0..255. Components of a KaRGBColor above
 * 255 are taken as 255. */

/// XYZ relative to the context white to monitor RGB.
KaRGBColor* KaXYZToRGB(KaRGBColor* rgb, const float* xyz);
/// XYZ already relative to the monitor white (or to the profile path's white).
KaRGBColor* KaXYZToRGBWithoutVonKries(KaRGBColor* rgb, const float* xyz);
/// Unclipped linear monitor R, G, B (0..255 scale); null outputs are skipped.
void KaXYZToRGBDouble(const float* xyz, float* r, float* g, float* b);
/// Monitor RGB to XYZ relative to the context white.
float* KaRGBToXYZ(float* xyz, const KaRGBColor* rgb);

/// Sets the record from a monitor RGB colour (0 to 255).
void KaSetRGB(VuDerev* color, const KaRGBColor* rgb);
/// The record's colour as monitor RGB.
void KaGetRGB(const VuDerev* color, KaRGBColor* rgb);
/// Refreshes the record's deviceColor from its monitor RGB.
void KaCalculateDeviceRGB(VuDerev* color);
/// Writes 0x02BBGGRR; a null output does nothing.
void VuDerevToCOLORREF(const VuDerev* color, uint32_t* colorRef);
/// Sets the record to the RGB of the low three bytes (the high byte is ignored).
void VuDEREVREFToColor(uint32_t colorRef, VuDerev* color);

/// XYZ to 1.15 fixed point (32768 is 100), truncated and clamped to 0..65535.
void KaXYZToMacXYZ(const float* xyz, uint16_t* mac);

/// Re-reads the system monitor; false when the profile services were available
/// but the monitor profile was unusable (the default monitor is then installed).
KaBool KaSetSystemMonitor(void);

#ifdef __cplusplus
}
#endif

#endif /* TINTEX_MONITOR_H */
