// The five entry points of libkucmm.so, the colour-matching module the library
// loads as "kucmm.dll". Profile handles are the profile engine's records
// (icc/profile_record.h); transform handles are 256 or more, and null is
// failure. Nothing here throws.
#pragma once

#include <cstdint>

#include "tintex/profile.h"

#if defined(_WIN32)
#define KUCMM_EXPORT __declspec(dllexport)
#else
#define KUCMM_EXPORT __attribute__((visibility("default")))
#endif
// The modules are Windows DLLs on a 32-bit Windows build.
#if defined(_WIN32) && !defined(_WIN64)
#define KUCMM_API __stdcall
#else
#define KUCMM_API
#endif

// On Windows <icm.h> (through tintex/profile.h) declares the five entry
// points, and the definitions take its types; elsewhere the same widths.
#if defined(_WIN32)
using KuCmmNumber = DWORD;
using KuCmmColorType = COLORTYPE;
using KuCmmTriple = RGBTRIPLE;
using KuCmmTripleCount = UINT;
#else
using KuCmmNumber = uint32_t;
using KuCmmColorType = uint32_t;
using KuCmmTriple = void;
using KuCmmTripleCount = uint32_t;
#endif

extern "C" {

// One result byte per colour (inputType must be the source's): nonzero when the
// colour is out of the destination's gamut.
KUCMM_EXPORT int32_t KUCMM_API CMCheckColors(HTRANSFORM transform, COLOR* input, KuCmmNumber count,
                                             KuCmmColorType inputType, uint8_t* results);
// The same for 8-bit blue-green-red triples, on a transform from an RGB profile.
KUCMM_EXPORT int32_t KUCMM_API CMCheckColorsInGamut(HTRANSFORM transform, KuCmmTriple* triples, uint8_t* results,
                                                    KuCmmTripleCount count);
// Two profiles (source, destination) and one ICC rendering intent. Every
// transform is built at best quality, whatever the flags ask.
KUCMM_EXPORT HTRANSFORM KUCMM_API CMCreateMultiProfileTransform(HPROFILE* profiles, KuCmmNumber profileCount,
                                                                KuCmmNumber* intents, KuCmmNumber intentCount,
                                                                KuCmmNumber flags);
// The colours of the source's COLORTYPE into the destination's; input and
// output may be the same array.
KUCMM_EXPORT int32_t KUCMM_API CMTranslateColors(HTRANSFORM transform, COLOR* input, KuCmmNumber count,
                                                 KuCmmColorType inputType, COLOR* output, KuCmmColorType outputType);
KUCMM_EXPORT int32_t KUCMM_API CMDeleteTransform(HTRANSFORM transform);

}  // extern "C"
