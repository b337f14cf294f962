/* Part of the Tintex colour API; include tintex/tintex.h. */
#ifndef TINTEX_MODELS_H
#define TINTEX_MODELS_H

#include "tintex/tintex.h"

#ifdef __cplusplus
extern "C" {
#endif

/* ------------------------------------------------------------------ HSL and HSV
 * HSL: hue in degrees (0 <= H < 360 on output), S and L fractions 0..1.
 * HSV: hue 0 <= H < 256 (a circle is 256 units), S and V 0..255. */

float* KaRGBToHSL(float* hsl, const KaRGBColor* rgb);
KaRGBColor* KaHSLToRGB(KaRGBColor* rgb, const float* hsl);
float* KaHSLToXYZ(float* xyz, const float* hsl);
float* KaXYZToHSL(float* hsl, const float* xyz);
void KaSetHSL(VuDerev* color, const float* hsl);
void KaGetHSL(const VuDerev* color, float* hsl);

float* KaRGBToHSV(float* hsv, const KaRGBColor* rgb);
KaRGBColor* KaHSVToRGB(KaRGBColor* rgb, const float* hsv);
float* KaHSVToXYZ(float* xyz, const float* hsv);
float* KaXYZToHSV(float* hsv, const float* xyz);
void KaSetHSV(VuDerev* color, const float* hsv);
void KaGetHSV(const VuDerev* color, float* hsv);

/* ------------------------------------------------------------------ Hunter Lab, cone space, von Kries */

float* KaXYZToHunterLab(float* lab, const float* xyz);
float* KaHunterLabToXYZ(float* xyz, const float* lab);
void KaSetHunterLab(VuDerev* color, const float* lab);
void KaGetHunterLab(const VuDerev* color, float* lab);

float* KaXYZToCone(float* lms, const float* xyz);
float* KaConeToXYZ(float* xyz, const float* lms);
void KaSetCone(VuDerev* color, const float* lms);
void KaGetCone(const VuDerev* color, float* lms);

/* Carries xyz from the "from" white to the "to" white by scaling its cone excitations. */
void KaVonKriesAdapt(const float* xyz, float* adapted, const float* fromWhite, const float* toWhite);

/* ------------------------------------------------------------------ ATD and a-t-d
 * Both are referred to the reference D65 white, whatever the context white.
 * ATD: three signed 16-bit integers A, T, D; a-t-d: three floats A, t, d. */

int16_t* KaXYZToATD(int16_t* atd, const float* xyz);
float* KaATDToXYZ(float* xyz, const int16_t* atd);
void KaSetATD(VuDerev* color, const int16_t* atd);
void KaGetATD(const VuDerev* color, int16_t* atd);

float* KaXYZToASmalltd(float* atd, const float* xyz);
float* KaASmalltdToXYZ(float* xyz, const float* atd);
void KaSetASmalltd(VuDerev* color, const float* atd);
void KaGetASmalltd(const VuDerev* color, float* atd);

/* ------------------------------------------------------------------ NTSC, PAL, Photo CD and MetaRGB */

float* KaNtscRGBToXYZ(float* xyz, const KaRGBColor* rgb);
KaRGBColor* KaXYZToNtscRGB(KaRGBColor* rgb, const float* xyz);
void KaSetNtscRGB(VuDerev* color, const KaRGBColor* rgb);
void KaGetNtscRGB(const VuDerev* color, KaRGBColor* rgb);

float* KaPalRGBToXYZ(float* xyz, const KaRGBColor* rgb);
KaRGBColor* KaXYZToPalRGB(KaRGBColor* rgb, const float* xyz);
void KaSetPalRGB(VuDerev* color, const KaRGBColor* rgb);
void KaGetPalRGB(const VuDerev* color, KaRGBColor* rgb);

float* KaPhotoCdRGBToXYZ(float* xyz, const KaRGBColor* rgb);
KaRGBColor* KaXYZToPhotoCdRGB(KaRGBColor* rgb, const float* xyz);
void KaSetPhotoCdRGB(VuDerev* color, const KaRGBColor* rgb);
void KaGetPhotoCdRGB(const VuDerev* color, KaRGBColor* rgb);

/* MetaRGB: linear mRGB on 0..255, always relative to the reference D65 white. */
float* KaMetaRGBToXYZ(float* xyz, const KaRGBColor* rgb);
KaRGBColor* KaXYZToMetaRGB(KaRGBColor* rgb, const float* xyz);
void KaSetMetaRGB(VuDerev* color, const KaRGBColor* rgb);
void KaGetMetaRGB(const VuDerev* color, KaRGBColor* rgb);

/* ------------------------------------------------------------------ simple CMYK
 * Four fractions C, M, Y, K: the complement of the monitor RGB; K is carried
 * but never used for colour. */

float* KaCMYKToXYZ(float* xyz, const float* cmyk);
float* KaXYZToCMYK(float* cmyk, const float* xyz);
void KaSetCMYK(VuDerev* color, const float* cmyk);
void KaGetCMYK(const VuDerev* color, float* cmyk);

#ifdef __cplusplus
}
#endif

#endif /* TINTEX_MODELS_H */
