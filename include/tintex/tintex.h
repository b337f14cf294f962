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

KaContext* KaGetContext(void);
void KaSetContext(KaContext* context);
uint8_t KaInitFromPrefs(void);
void KaShutdown(void);

/* ------------------------------------------------------------------ record operations */

void KaClear(VuDerev* color);
void KaCopy(const VuDerev* source, VuDerev* destination);
KaBool KaEqual(const VuDerev* a, const VuDerev* b);
void KaSetName(VuDerev* color, const char* name);
void KaGetName(const VuDerev* color, char* name);
void KaSetSpectrum(VuDerev* color, const float* spectrum);
void KaGetSpectrum(const VuDerev* color, float* spectrum);
KaBool KaIsSpectrumValid(const VuDerev* color);
void KaRecalculate(VuDerev* color);
void KaSetXYZ(VuDerev* color, const float* xyz);
void KaGetXYZ(const VuDerev* color, float* xyz);
void KaSetD65XYZ(VuDerev* color, const float* xyz);
void KaGetD65XYZ(const VuDerev* color, float* xyz);

/* ------------------------------------------------------------------ spectra */

float* KaSpectrumToXYZ(float* xyz, const float* spectrum);
float* KaIlluminantSpectrumToXYZ(float* xyz, const float* spectrum);
float* KaIlluminantSpectrumToXYZNoScale(float* xyz, const float* spectrum);
void KaXYZToSpectrum(const float* xyz, float* spectrum);
void KaSpectrumAdd(const float* a, const float* b, float* out);
void KaSpectrumMultiply(const float* a, const float* b, float* out);
void KaSpectrumDivide(const float* numerator, const float* divisor, float* out);
void KaSpectrumScalarDivide(const float* in, float divisor, float* out);
void VuDerevSpectrumMultiply(const VuDerev* a, const VuDerev* b, VuDerev* out);
void VuDerevSpectrumDivide(const VuDerev* numerator, const VuDerev* divisor, VuDerev* out);
/* count: in, the buffer's capacity in bytes; out, the characters written */
void KaGetSpectrumString(const VuDerev* color, char* buffer, uint16_t* count);
/* The character after the 32nd number, or null when the text holds fewer. */
const char* KaSetSpectrumString(VuDerev* color, const char* text);
void KaGetXYZCoeffsName(char* name);

/* ------------------------------------------------------------------ illuminants */

uint16_t KaQueryIlluminants(void);
uint8_t KaQueryIlluminant(uint16_t index, char* tag, char* name);
KaBool KaIlluminantNameToTag(const char* name, char* tag);
KaBool KaIlluminantTagToName(const char* tag, char* name);
uint8_t KaSetIlluminantTag(const char* tag);
void KaGetIlluminantTag(char* tag);
KaBool KaGetIlluminantName(char* name);
KaBool KaSetIlluminantCoeffs(const VuDerev* color);
void KaGetIlluminantCoeffs(VuDerev* color);
uint8_t KaLoadNamedIlluminantIntoColor(const char* tag, VuDerev* color);

int32_t KaClosestBlackBodyTemperature(const float* xyz);

/* ------------------------------------------------------------------ CIE spaces */

float* KaXYZToLab(float* lab, const float* xyz);
float* KaLabToXYZ(float* xyz, const float* lab);
float* KaXYZToLabLCh(float* lch, const float* xyz);
float* KaLabLChToXYZ(float* xyz, const float* lch);
void KaSetLab(VuDerev* color, const float* lab);
void KaGetLab(const VuDerev* color, float* lab);
void KaSetLabLCh(VuDerev* color, const float* lch);
void KaGetLabLCh(const VuDerev* color, float* lch);

float* KaXYZToLuv(float* luv, const float* xyz);
float* KaLuvToXYZ(float* xyz, const float* luv);
float* KaXYZToLuvLCh(float* lch, const float* xyz);
float* KaLuvLChToXYZ(float* xyz, const float* lch);
float* KaXYZToUVW(float* uvw, const float* xyz);
float* KaUVWToXYZ(float* xyz, const float* uvw);
float* KaXYZToxyY(float* xyy, const float* xyz);
float* KaxyYToXYZ(float* xyz, const float* xyy);
void KaSetLuv(VuDerev* color, const float* luv);
void KaGetLuv(const VuDerev* color, float* luv);
void KaSetLuvLCh(VuDerev* color, const float* lch);
void KaGetLuvLCh(const VuDerev* color, float* lch);
void KaSetUVW(VuDerev* color, const float* uvw);
void KaGetUVW(const VuDerev* color, float* uvw);
void KaSetxyY(VuDerev* color, const float* xyy);
void KaGetxyY(const VuDerev* color, float* xyy);

/* ------------------------------------------------------------------ profile services */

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
