/* Tintex: the colour API for hosts (C and C++).
 *
 * Colours travel in the 204-byte record VuDerev; every conversion reads the
 * current colour context KaContext. Converters take the result pointer first
 * and return it; record operations take the record first. Triples are arrays
 * of three floats; booleans are one byte. */
#ifndef TINTEX_TINTEX_H
#define TINTEX_TINTEX_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
#define TINTEX_STATIC_ASSERT(condition, message) static_assert(condition, message)
extern "C" {
#else
#define TINTEX_STATIC_ASSERT(condition, message) _Static_assert(condition, message)
#endif

typedef uint8_t KaBool;

/* A monitor RGB triple, valid 0 to 255. */
typedef struct KaRGBColor {
  uint16_t r, g, b;
} KaRGBColor;
TINTEX_STATIC_ASSERT(sizeof(KaRGBColor) == 6, "KaRGBColor is three 16-bit words");

/* ------------------------------------------------------------------ the colour record */

enum {
  kKaSpectrumSamples = 32, /* 390 nm to 700 nm in 10 nm steps */
  kKaRecordSize = 204,
  kKaNameSize = 32
};

/* colorSpace tags */
enum {
  kKaSpaceSpectrum = 0,
  kKaSpaceExternal = 1,
  kKaSpaceATD = 2,
  kKaSpaceCone = 4,
  kKaSpaceHunterLab = 5,
  kKaSpaceHSV = 6,
  kKaSpaceLab = 7,
  kKaSpaceLabLCh = 8,
  kKaSpaceLuv = 9,
  kKaSpaceLuvLCh = 10,
  kKaSpaceMetaRGB = 11,
  kKaSpaceNtscRGB = 12,
  kKaSpacePalRGB = 13,
  kKaSpacePhotoCdRGB = 14,
  kKaSpaceRGB = 15,
  kKaSpaceUVW = 16,
  kKaSpacexyY = 17,
  kKaSpaceXYZ = 18,
  kKaSpaceSpectralExternal = 23,
  kKaSpaceCMYK = 24,
  kKaSpaceHSL = 25,
  kKaSpaceASmalltd = 26
};

typedef struct VuDerev {
  uint32_t deviceColor;              /* COLORREF 0x02BBGGRR of the monitor RGB */
  float d65XYZ[3];                   /* XYZ relative to the reference D65 white */
  char name[kKaNameSize];
  uint16_t spectrumType;             /* 2: illuminant, 4: unweighted, other: reflectance */
  uint16_t colorSpace;               /* tag of the space that last set the record */
  uint8_t spaceValues[16];           /* the values handed to that setter, verbatim */
  float spectrum[kKaSpectrumSamples];
  uint16_t recordSize;               /* 204 */
  uint16_t reserved1;
  uint32_t reserved2;
} VuDerev;

TINTEX_STATIC_ASSERT(sizeof(VuDerev) == 204, "VuDerev is 204 bytes");
TINTEX_STATIC_ASSERT(offsetof(VuDerev, d65XYZ) == 4, "VuDerev.d65XYZ");
TINTEX_STATIC_ASSERT(offsetof(VuDerev, name) == 16, "VuDerev.name");
TINTEX_STATIC_ASSERT(offsetof(VuDerev, spectrumType) == 48, "VuDerev.spectrumType");
TINTEX_STATIC_ASSERT(offsetof(VuDerev, colorSpace) == 50, "VuDerev.colorSpace");
TINTEX_STATIC_ASSERT(offsetof(VuDerev, spaceValues) == 52, "VuDerev.spaceValues");
TINTEX_STATIC_ASSERT(offsetof(VuDerev, spectrum) == 68, "VuDerev.spectrum");
TINTEX_STATIC_ASSERT(offsetof(VuDerev, recordSize) == 196, "VuDerev.recordSize");
TINTEX_STATIC_ASSERT(offsetof(VuDerev, reserved1) == 198, "VuDerev.reserved1");
TINTEX_STATIC_ASSERT(offsetof(VuDerev, reserved2) == 200, "VuDerev.reserved2");

/* ------------------------------------------------------------------ the colour context */

/* Profile and transform handles inside the context are 32-bit ids (0 is null)
 * so that the record keeps its size on every build. */
typedef uint32_t KaContextHandle;

typedef struct KaContext {
  uint16_t contextSize; /* 2804 once initialised */
  uint8_t gap0[2];
  float xyzCoeffs[3][kKaSpectrumSamples];      /* observer x̄, ȳ, z̄ */
  float illuminantCoeffs[kKaSpectrumSamples];  /* current illuminant, maximum 1 */
  float weightedCoeffs[3][kKaSpectrumSamples]; /* x̄S, ȳS, z̄S */
  float white[3];
  float normFactor;
  float weightSums[3];
  float monitorWhite[3];
  KaBool monitorManaged;
  KaBool monitorReady;
  uint8_t gap1[2];
  float rgbToXyzMatrix[9];
  float xyzToRgbMatrix[9];
  float monitorGamma[3];
  uint16_t deltaESpace; /* 3: CMC, 7: Lab, 9: Luv */
  char illuminantTag[32];
  char xyzCoeffsName[32];
  uint8_t outputCurves[3][256];
  uint8_t inputCurves[3][256];
  KaBool adaptToMonitorWhite;
  uint8_t gap2;
  uint32_t reserved3;
  float reserved4[32];
  float reserved5[3];
  float reserved6;
  uint8_t gap3[4];
  KaBool buildTransforms;
  uint8_t gap4[3];
  uint32_t transformKind;
  KaContextHandle monitorProfile;
  KaContextHandle xyzToRgbTransform;
  KaContextHandle rgbToXyzTransform;
} KaContext;

TINTEX_STATIC_ASSERT(sizeof(KaContext) == 2804, "KaContext is 2804 bytes");
TINTEX_STATIC_ASSERT(offsetof(KaContext, xyzCoeffs) == 4, "KaContext.xyzCoeffs");
TINTEX_STATIC_ASSERT(offsetof(KaContext, illuminantCoeffs) == 388, "KaContext.illuminantCoeffs");
TINTEX_STATIC_ASSERT(offsetof(KaContext, weightedCoeffs) == 516, "KaContext.weightedCoeffs");
TINTEX_STATIC_ASSERT(offsetof(KaContext, white) == 900, "KaContext.white");
TINTEX_STATIC_ASSERT(offsetof(KaContext, normFactor) == 912, "KaContext.normFactor");
TINTEX_STATIC_ASSERT(offsetof(KaContext, weightSums) == 916, "KaContext.weightSums");
TINTEX_STATIC_ASSERT(offsetof(KaContext, monitorWhite) == 928, "KaContext.monitorWhite");
TINTEX_STATIC_ASSERT(offsetof(KaContext, monitorManaged) == 940, "KaContext.monitorManaged");
TINTEX_STATIC_ASSERT(offsetof(KaContext, monitorReady) == 941, "KaContext.monitorReady");
TINTEX_STATIC_ASSERT(offsetof(KaContext, rgbToXyzMatrix) == 944, "KaContext.rgbToXyzMatrix");
TINTEX_STATIC_ASSERT(offsetof(KaContext, xyzToRgbMatrix) == 980, "KaContext.xyzToRgbMatrix");
TINTEX_STATIC_ASSERT(offsetof(KaContext, monitorGamma) == 1016, "KaContext.monitorGamma");
TINTEX_STATIC_ASSERT(offsetof(KaContext, deltaESpace) == 1028, "KaContext.deltaESpace");
TINTEX_STATIC_ASSERT(offsetof(KaContext, illuminantTag) == 1030, "KaContext.illuminantTag");
TINTEX_STATIC_ASSERT(offsetof(KaContext, xyzCoeffsName) == 1062, "KaContext.xyzCoeffsName");
TINTEX_STATIC_ASSERT(offsetof(KaContext, outputCurves) == 1094, "KaContext.outputCurves");
TINTEX_STATIC_ASSERT(offsetof(KaContext, inputCurves) == 1862, "KaContext.inputCurves");
TINTEX_STATIC_ASSERT(offsetof(KaContext, adaptToMonitorWhite) == 2630, "KaContext.adaptToMonitorWhite");
TINTEX_STATIC_ASSERT(offsetof(KaContext, reserved3) == 2632, "KaContext.reserved3");
TINTEX_STATIC_ASSERT(offsetof(KaContext, reserved4) == 2636, "KaContext.reserved4");
TINTEX_STATIC_ASSERT(offsetof(KaContext, reserved5) == 2764, "KaContext.reserved5");
TINTEX_STATIC_ASSERT(offsetof(KaContext, reserved6) == 2776, "KaContext.reserved6");
TINTEX_STATIC_ASSERT(offsetof(KaContext, buildTransforms) == 2784, "KaContext.buildTransforms");
TINTEX_STATIC_ASSERT(offsetof(KaContext, transformKind) == 2788, "KaContext.transformKind");
TINTEX_STATIC_ASSERT(offsetof(KaContext, monitorProfile) == 2792, "KaContext.monitorProfile");
TINTEX_STATIC_ASSERT(offsetof(KaContext, xyzToRgbTransform) == 2796, "KaContext.xyzToRgbTransform");
TINTEX_STATIC_ASSERT(offsetof(KaContext, rgbToXyzTransform) == 2800, "KaContext.rgbToXyzTransform");

/* ------------------------------------------------------------------ context and life cycle */

/// The current colour context, or null when none is current.
KaContext* KaGetContext(void);
/// Adds a user of the current context, making context current when there was
/// none; null removes a user, and the last one leaves no context current.
void KaSetContext(KaContext* context);
/// Re-reads the preferences and initialises the current context from them (unless
/// it has more than one user): 1 when the context is ready, 0 on failure.
uint8_t KaInitFromPrefs(void);
/// Releases the density filters and the profile transforms (only while the
/// context has one user); the rest of the library stays usable.
void KaShutdown(void);

/* ------------------------------------------------------------------ record operations */

/// Makes the record an empty spectral colour: black, no name.
void KaClear(VuDerev* color);
/// Copies all 204 bytes of the record.
void KaCopy(const VuDerev* source, VuDerev* destination);
/// 0xFF when the records hold the same colour: the same space and exactly the
/// same XYZ (and, for spectra, the same samples); name and device colour are not compared.
KaBool KaEqual(const VuDerev* a, const VuDerev* b);
/// Sets the name, at most 31 characters.
void KaSetName(VuDerev* color, const char* name);
/// Copies the 32-byte name field.
void KaGetName(const VuDerev* color, char* name);
/// Sets the record from 32 samples (390 to 700 nm), integrated as the record's
/// spectrumType says under the current context.
void KaSetSpectrum(VuDerev* color, const float* spectrum);
/// Copies the 32 samples out (KaIsSpectrumValid says whether they describe the colour).
void KaGetSpectrum(const VuDerev* color, float* spectrum);
/// 0xFF when the record was set from a spectrum, so that its samples describe it.
KaBool KaIsSpectrumValid(const VuDerev* color);
/// Integrates a spectral record anew under the current context (after a change
/// of illuminant or observer) and refreshes the device colour of any record.
void KaRecalculate(VuDerev* color);
/// Sets the record from XYZ (0 to 100) relative to the context white.
void KaSetXYZ(VuDerev* color, const float* xyz);
/// The record's XYZ relative to the context white.
void KaGetXYZ(const VuDerev* color, float* xyz);
/// Stores XYZ relative to the reference D65 white as it is, changing nothing else.
void KaSetD65XYZ(VuDerev* color, const float* xyz);
/// The stored XYZ relative to the reference D65 white.
void KaGetD65XYZ(const VuDerev* color, float* xyz);

/* ------------------------------------------------------------------ spectra */

/// XYZ of a reflectance spectrum under the context's illuminant and observer
/// (a perfect reflector gives the context white).
float* KaSpectrumToXYZ(float* xyz, const float* spectrum);
/// XYZ of an illuminant spectrum, scaled so that its strongest monitor channel is 255.
float* KaIlluminantSpectrumToXYZ(float* xyz, const float* spectrum);
/// XYZ of a spectrum over the plain observer tables, without illuminant or scaling.
float* KaIlluminantSpectrumToXYZNoScale(float* xyz, const float* spectrum);
/// A reflectance spectrum (samples 0 to 1) that integrates to the XYZ triple.
void KaXYZToSpectrum(const float* xyz, float* spectrum);
/// out = a + b, sample by sample.
void KaSpectrumAdd(const float* a, const float* b, float* out);
/// out = a × b, sample by sample.
void KaSpectrumMultiply(const float* a, const float* b, float* out);
/// out = numerator / divisor, sample by sample; 1 where the divisor is 0.
void KaSpectrumDivide(const float* numerator, const float* divisor, float* out);
/// out = in / divisor, sample by sample.
void KaSpectrumScalarDivide(const float* in, float divisor, float* out);
/// Sets out to the spectral product of two records.
void VuDerevSpectrumMultiply(const VuDerev* a, const VuDerev* b, VuDerev* out);
/// Sets out to the spectral quotient of two records (1 where the divisor is 0).
void VuDerevSpectrumDivide(const VuDerev* numerator, const VuDerev* divisor, VuDerev* out);
/// The record's 32 samples as text; count: in, the buffer's capacity in bytes;
/// out, the characters written.
void KaGetSpectrumString(const VuDerev* color, char* buffer, uint16_t* count);
/// Sets the record's spectrum from a text of 32 numbers: answers the character
/// after the 32nd number, or null when the text holds fewer.
const char* KaSetSpectrumString(VuDerev* color, const char* text);
/// The name of the context's observer (32 bytes).
void KaGetXYZCoeffsName(char* name);

/* ------------------------------------------------------------------ illuminants */

/// The number of illuminants in the table.
uint16_t KaQueryIlluminants(void);
/// The tag and name (32 bytes each; either may be null) of illuminant index:
/// 1 when the index is below the count, else 0.
uint8_t KaQueryIlluminant(uint16_t index, char* tag, char* name);
/// The tag of the illuminant with this name: 0xFF when found, else 0.
KaBool KaIlluminantNameToTag(const char* name, char* tag);
/// The name of the illuminant with this tag: 0xFF when found, else 0.
KaBool KaIlluminantTagToName(const char* tag, char* name);
/// Makes the illuminant with this tag the context's: 1 when found, else 0. The
/// preferences file is not changed.
uint8_t KaSetIlluminantTag(const char* tag);
/// The tag of the context's illuminant (32 bytes).
void KaGetIlluminantTag(char* tag);
/// The name of the context's illuminant: 0xFF when its tag is in the table,
/// else 0 with an empty name.
KaBool KaGetIlluminantName(char* name);
/// Makes the record's spectrum, scaled to a maximum of 1, the context's
/// illuminant; the tag stays. Answers whether the monitor adaptation changed.
KaBool KaSetIlluminantCoeffs(const VuDerev* color);
/// Copies the context's illuminant spectrum into the record's samples, changing
/// nothing else of the record.
void KaGetIlluminantCoeffs(VuDerev* color);
/// Sets the record to the spectrum of the illuminant with this tag: 1 when found, else 0.
uint8_t KaLoadNamedIlluminantIntoColor(const char* tag, VuDerev* color);

/// The correlated colour temperature in kelvin of an XYZ triple's chromaticity.
int32_t KaClosestBlackBodyTemperature(const float* xyz);

/* ------------------------------------------------------------------ CIE spaces */

/// CIELAB of XYZ relative to the context white.
float* KaXYZToLab(float* lab, const float* xyz);
/// XYZ relative to the context white of CIELAB.
float* KaLabToXYZ(float* xyz, const float* lab);
/// CIELAB LCh (hue in degrees) of XYZ relative to the context white.
float* KaXYZToLabLCh(float* lch, const float* xyz);
/// XYZ relative to the context white of CIELAB LCh.
float* KaLabLChToXYZ(float* xyz, const float* lch);
/// Sets the record from CIELAB.
void KaSetLab(VuDerev* color, const float* lab);
/// The record's colour in CIELAB.
void KaGetLab(const VuDerev* color, float* lab);
/// Sets the record from CIELAB LCh.
void KaSetLabLCh(VuDerev* color, const float* lch);
/// The record's colour in CIELAB LCh.
void KaGetLabLCh(const VuDerev* color, float* lch);

/// CIELUV of XYZ relative to the context white.
float* KaXYZToLuv(float* luv, const float* xyz);
/// XYZ relative to the context white of CIELUV.
float* KaLuvToXYZ(float* xyz, const float* luv);
/// CIELUV LCh (hue in degrees) of XYZ relative to the context white.
float* KaXYZToLuvLCh(float* lch, const float* xyz);
/// XYZ relative to the context white of CIELUV LCh.
float* KaLuvLChToXYZ(float* xyz, const float* lch);
/// CIE 1964 U*V*W* of XYZ relative to the context white.
float* KaXYZToUVW(float* uvw, const float* xyz);
/// XYZ relative to the context white of CIE 1964 U*V*W*.
float* KaUVWToXYZ(float* xyz, const float* uvw);
/// Chromaticity x, y and luminance Y of XYZ.
float* KaXYZToxyY(float* xyy, const float* xyz);
/// XYZ of chromaticity x, y and luminance Y.
float* KaxyYToXYZ(float* xyz, const float* xyy);
/// Sets the record from CIELUV.
void KaSetLuv(VuDerev* color, const float* luv);
/// The record's colour in CIELUV.
void KaGetLuv(const VuDerev* color, float* luv);
/// Sets the record from CIELUV LCh.
void KaSetLuvLCh(VuDerev* color, const float* lch);
/// The record's colour in CIELUV LCh.
void KaGetLuvLCh(const VuDerev* color, float* lch);
/// Sets the record from U*V*W*.
void KaSetUVW(VuDerev* color, const float* uvw);
/// The record's colour in U*V*W*.
void KaGetUVW(const VuDerev* color, float* uvw);
/// Sets the record from x, y, Y.
void KaSetxyY(VuDerev* color, const float* xyy);
/// The record's colour as x, y, Y.
void KaGetxyY(const VuDerev* color, float* xyy);

/* ------------------------------------------------------------------ profile services */

/// Whether colour matching can be used: the colour-matching module is loaded
/// with all its entry points.
KaBool KuIccAvailable(void);

#ifdef __cplusplus
}
#endif

#include "tintex/monitor.h"
#include "tintex/models.h"
#include "tintex/density.h"
#include "tintex/difference.h"
#include "tintex/lists.h"
#include "tintex/profile.h"

#endif /* TINTEX_TINTEX_H */
