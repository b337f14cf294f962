// What the rest of the library may use of the spectral colorimetry: observers,
// the illuminant table, the weighting tables of the context, and the number
// syntax shared by the library's text formats. The exported functions are
// declared in include/tintex/tintex.h.
#pragma once

#include <cstdint>
#include <vector>

#include "foundation/ko_string.h"
#include "tintex/tintex.h"

// ---- observers and weighting tables

// Loads a built-in observer table by resource name; false leaves the context as it was.
bool KaLoadObserver(const char* name);
// 96 floats x̄, ȳ, z̄ into the context, then the weights are rebuilt.
void KaSetObserverTables(const float* tables);
// 32 floats into the context's illuminant; answers whether the monitor adaptation switch changed.
bool KaSetIlluminantTables(const float* spectrum);
void KaRebuildWeights();
// Whether an illuminant spectrum gives, under the 96 observer floats, a white
// whose X, Y and Z are finite and positive, with finite weights throughout.
bool KaGivesUsableWhite(const float* observer, const float* illuminant);
// The 96 floats of a built-in observer table; false when there is none of that name.
bool KaReadBuiltInObserver(const char* name, float* tables);

// 25 × the plain observer sums: the integration of spectrumType 4.
float* KaUnweightedSpectrumToXYZ(float* xyz, const float* spectrum);
// One pass of the spectrum estimate for a target XYZ.
void KaEstimateSpectrum(const float* xyz, float* spectrum);

// ---- number syntax of the text formats

// Characters consumed, 0 when the text is not a number.
int KaParseReal(const char* text, double* value);
// Buffer size that holds any text of KaFormatReal, the NUL included.
inline constexpr int kKaRealTextSize = 38;
// Characters written (NUL not counted). Decimals are taken within 0..34; a value
// without a text form (NaN, infinite, magnitude rounding to 2^31 or more) is
// written as "????".
int KaFormatReal(double value, int decimals, char* buffer);
int KaFormatInteger(int32_t value, char* buffer);
// Skips white space and "//" comments; *remaining counts the characters left and shrinks by what was skipped.
const char* KaSkipBlanks(const char* text, uint32_t* remaining);

// ---- illuminant table

bool KaLoadIlluminants();
void KaFreeIlluminants();
bool KaFindIlluminant(const char* tag, float* spectrum);
bool KaSelectIlluminant(const char* tag);

// The directory of the library module (empty when it cannot be found).
KoString KaModuleDirectory();
// Length of the directory part of a path: up to its last separator that is a
// character of its own, not the trail byte of a double-byte character.
uint32_t KaDirectoryLength(const char* path);
// Where data files (*.CSI, *.CSF) are looked for, in this order: the library's
// directory, then the user's data directory. Those that cannot be found are left out.
std::vector<KoString> KaDataDirectories();
