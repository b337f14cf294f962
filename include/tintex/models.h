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

/// HSL of a monitor RGB colour.
float* KaRGBToHSL(float* hsl, const KaRGBColor* rgb);
/// The monitor RGB colour of HSL values.
KaRGBColor* KaHSLToRGB(KaRGBColor* rgb, const float* hsl);
/// XYZ of HSL values, through the monitor model.
float* KaHSLToXYZ(float* xyz, const float* hsl);
/// HSL of an XYZ triple, through the monitor model.
float* KaXYZToHSL(float* hsl, const float* xyz);
/// Sets the record from HSL values (hue in degrees, S and L 0 to 1).
void KaSetHSL(VuDerev* color, const float* hsl);
/// The record's colour as HSL.
void KaGetHSL(const VuDerev* color, float* hsl);

/// HSV of a monitor RGB colour.
float* KaRGBToHSV(float* hsv, const KaRGBColor* rgb);
/// The monitor RGB colour of HSV values.
KaRGBColor* KaHSVToRGB(KaRGBColor* rgb, const float* hsv);
/// XYZ of HSV values, through the monitor model.
float* KaHSVToXYZ(float* xyz, const float* hsv);
/// HSV of an XYZ triple, through the monitor model.
float* KaXYZToHSV(float* hsv, const float* xyz);
/// Sets the record from HSV values (the 0 to 255 scale, hue in 256 units).
void KaSetHSV(VuDerev* color, const float* hsv);
/// The record's colour as HSV.
void KaGetHSV(const VuDerev* color, float* hsv);

/* ------------------------------------------------------------------ Hunter Lab, cone space, von Kries */

/// Hunter Lab (L, a, b) of an XYZ triple relative to the context white.
float* KaXYZToHunterLab(float* lab, const float* xyz);
/// XYZ relative to the context white of Hunter Lab values.
float* KaHunterLabToXYZ(float* xyz, const float* lab);
/// Sets the record from Hunter Lab values.
void KaSetHunterLab(VuDerev* color, const float* lab);
/// The record's colour in Hunter Lab.
void KaGetHunterLab(const VuDerev* color, float* lab);

/// The cone excitations L, M, S of an XYZ triple.
float* KaXYZToCone(float* lms, const float* xyz);
/// XYZ of cone excitations L, M, S.
float* KaConeToXYZ(float* xyz, const float* lms);
/// Sets the record from cone excitations.
void KaSetCone(VuDerev* color, const float* lms);
/// The record's colour as cone excitations.
void KaGetCone(const VuDerev* color, float* lms);

/// Carries xyz from the "from" white to the "to" white by scaling its cone excitations.
void KaVonKriesAdapt(const float* xyz, float* adapted, const float* fromWhite, const float* toWhite);

/* ------------------------------------------------------------------ ATD and a-t-d
 * Both are referred to the reference D65 white, whatever the context white.
 * ATD: three signed 16-bit integers A, T, D; a-t-d: three floats A, t, d. */

/// ATD (three signed 16-bit values) of an XYZ triple.
int16_t* KaXYZToATD(int16_t* atd, const float* xyz);
/// XYZ of ATD values.
float* KaATDToXYZ(float* xyz, const int16_t* atd);
/// Sets the record from ATD values.
void KaSetATD(VuDerev* color, const int16_t* atd);
/// The record's colour in ATD.
void KaGetATD(const VuDerev* color, int16_t* atd);

/// a-t-d (three floats) of an XYZ triple.
float* KaXYZToASmalltd(float* atd, const float* xyz);
/// XYZ of a-t-d values.
float* KaASmalltdToXYZ(float* xyz, const float* atd);
/// Sets the record from a-t-d values.
void KaSetASmalltd(VuDerev* color, const float* atd);
/// The record's colour in a-t-d.
void KaGetASmalltd(const VuDerev* color, float* atd);

/* ------------------------------------------------------------------ NTSC, PAL, Photo CD and MetaRGB */

/// XYZ of an NTSC RGB colour (0 to 255).
float* KaNtscRGBToXYZ(float* xyz, const KaRGBColor* rgb);
/// The NTSC RGB colour (0 to 255) of an XYZ triple.
KaRGBColor* KaXYZToNtscRGB(KaRGBColor* rgb, const float* xyz);
/// Sets the record from an NTSC RGB colour.
void KaSetNtscRGB(VuDerev* color, const KaRGBColor* rgb);
/// The record's colour in NTSC RGB.
void KaGetNtscRGB(const VuDerev* color, KaRGBColor* rgb);

/// XYZ of a PAL RGB colour (0 to 255).
float* KaPalRGBToXYZ(float* xyz, const KaRGBColor* rgb);
/// The PAL RGB colour (0 to 255) of an XYZ triple.
KaRGBColor* KaXYZToPalRGB(KaRGBColor* rgb, const float* xyz);
/// Sets the record from a PAL RGB colour.
void KaSetPalRGB(VuDerev* color, const KaRGBColor* rgb);
/// The record's colour in PAL RGB.
void KaGetPalRGB(const VuDerev* color, KaRGBColor* rgb);

/// XYZ of a Photo CD RGB colour (0 to 255).
float* KaPhotoCdRGBToXYZ(float* xyz, const KaRGBColor* rgb);
/// The Photo CD RGB colour (0 to 255) of an XYZ triple.
KaRGBColor* KaXYZToPhotoCdRGB(KaRGBColor* rgb, const float* xyz);
/// Sets the record from a Photo CD RGB colour.
void KaSetPhotoCdRGB(VuDerev* color, const KaRGBColor* rgb);
/// The record's colour in Photo CD RGB.
void KaGetPhotoCdRGB(const VuDerev* color, KaRGBColor* rgb);

/// XYZ of a MetaRGB colour: linear mRGB on 0..255, always relative to the
/// reference D65 white.
float* KaMetaRGBToXYZ(float* xyz, const KaRGBColor* rgb);
/// The MetaRGB colour (0 to 255) of an XYZ triple.
KaRGBColor* KaXYZToMetaRGB(KaRGBColor* rgb, const float* xyz);
/// Sets the record from a MetaRGB colour.
void KaSetMetaRGB(VuDerev* color, const KaRGBColor* rgb);
/// The record's colour in MetaRGB.
void KaGetMetaRGB(const VuDerev* color, KaRGBColor* rgb);

/* ------------------------------------------------------------------ simple CMYK
 * Four fractions C, M, Y, K: the complement of the monitor RGB; K is carried
 * but never used for colour. */

/// XYZ relative to the context white of CMYK fractions.
float* KaCMYKToXYZ(float* xyz, const float* cmyk);
/// CMYK fractions of an XYZ triple (K is 0).
float* KaXYZToCMYK(float* cmyk, const float* xyz);
/// Sets the record from CMYK fractions.
void KaSetCMYK(VuDerev* color, const float* cmyk);
/// The record's colour as CMYK fractions.
void KaGetCMYK(const VuDerev* color, float* cmyk);

#ifdef __cplusplus
}
#endif

#endif /* TINTEX_MODELS_H */
