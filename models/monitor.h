// What the rest of the library uses of the monitor model.
#pragma once

#include <cstdint>

#include "tintex/tintex.h"

// ---- matrices

// Row-major 3×3 m applied to (p, q, r): output i gets m[i][0]·p + m[i][1]·q + m[i][2]·r;
// a null output is skipped.
void KaApplyMatrix3(const float* m, double p, double q, double r, float* a, float* b, float* c);
// Inverts the row-major 3×3 m in place; false (m untouched) when it is singular.
bool KaMatrix3Invert(float* m);

// ---- XYZ encodings of the colour-matching module's records

// Linear mRGB (0..255) from XYZ and back, relative to the library's D65 white;
// the two are exact inverses.
inline constexpr double kMRGBFromXYZ[9] = {
    4.266987257957016,   -0.9619543062398415,  -0.4990945529215204,
    -1.7100852643549407, 3.8798215830816667,   0.27144857476077416,
    0.314347380387774,   -0.18881176677461045, 2.243988645794032};
inline constexpr double kXYZFromMRGB[9] = {
    0.25725418758743784,   0.06617791475021546,  0.04921159619436473,
    0.11523132272316747,   0.285878320204229,    -0.008952780182298423,
    -0.026341554999198092, 0.014783647252958332, 0.43798798859789223};

// 1.15 fixed point words to XYZ (32768 is 100).
void KaMacXYZToXYZ(const uint16_t* mac, float* xyz);
// XYZ to 256 × linear mRGB, clamped to 0..65535 and truncated.
void KaXYZToMRGB16(const float* xyz, uint16_t* words);
void KaMRGB16ToXYZ(const uint16_t* words, float* xyz);

// ---- the monitor RGB model

// RGB to XYZ relative to the white of the path in use (monitor white on the matrix path).
float* KaRGBToXYZWithoutVonKries(float* xyz, const KaRGBColor* rgb);

// True when |aX - bX| <= 0.2 and |aZ - bZ| <= 0.2 (Y is not compared).
bool KaSameWhite(const float* a, const float* b);

// Keeps adaptToMonitorWhite in step with the context and monitor whites;
// true when it changed.
bool KaUpdateMonitorAdaptation();

// ---- monitor set-up

// Fills the monitor block from the system monitor, or installs the default monitor;
// *changed tells whether the model changed. False when the profile services were
// available but the monitor profile was unusable.
KaBool KaSetupMonitor(KaBool* changed);
// The built-in monitor: its primaries and white, gamma 1.8 on every channel.
void KaSetDefaultMonitor();
// Builds the context's two matrices from chromaticities and sets monitorReady;
// false (the monitor block untouched) when they describe no monitor.
bool KaSetMonitorPrimaries(float xr, float yr, float xg, float yg, float xb, float yb, float xw, float yw,
                           float k);
// Linear RGB (0..255 for k = 2.55) to XYZ (white Y = 100) and back; false (outputs
// untouched) for collinear primaries, yw = 0 or a white on the edge of the gamut.
bool KaBuildRGBMatrices(float* rgbToXyz, float* xyzToRgb, float xr, float yr, float xg, float yg, float xb,
                        float yb, float xw, float yw, float k);
// Tabulates outputCurves and inputCurves from monitorGamma.
void KaBuildMonitorCurves();

// Gamma of a tone-curve tag (1.8 when it cannot be read), and the estimate
// from sampled entries.
float KaGetProfileGamma(HPROFILE profile, TAGTYPE tag);
float KaEstimateGamma(const uint16_t* entries, int16_t count);
// The two transforms between an identity space and the context's monitor
// profile; 0 on success.
uint32_t KaCreateMonitorTransforms();
// Makes the monitor's profile transforms anew, by setting the monitor up
// again, when the colour-management modules were rebound since they were made
// (they answer failure then); without them the matrices serve.
void KaRenewMonitorTransforms();
// Deletes the context's monitor transforms and clears their fields.
void KaReleaseMonitorTransforms();
