// What the colour spaces use of the record: the reference white and the
// setter and getter rule every space follows.
#pragma once

#include <cstddef>
#include <cstdint>

#include "tintex/tintex.h"

// The D65 white the library integrates from its own CIE 1931 and D65 tables;
// d65XYZ is always relative to it.
inline constexpr float kReferenceWhite[3] = {95.02414f, 100.0f, 108.73967f};

// The current context, the pointer KaGetContext answers: read here without a
// call, since the CIE conversions fetch the white for every colour.
extern KaContext* gCurrentContext;
inline const float* KaContextWhite() { return gCurrentContext->white; }

// Stores XYZ given relative to the context white into d65XYZ (unscaled for
// spectrumType 2 and 4).
void KaStoreD65XYZ(VuDerev* color, const float* xyz);

// The setter rule: the space's tag, its values verbatim (bytes of them; the rest
// of spaceValues keeps its bytes), the XYZ (relative to the context white) stored
// through KaStoreD65XYZ, and the device colour refreshed.
void KaSetSpace(VuDerev* color, uint16_t space, const void* values, size_t bytes, const float* xyz);

// The setter rule for the spaces referred to the reference white (ATD, a-t-d,
// MetaRGB): their XYZ goes into d65XYZ unscaled.
void KaSetD65Space(VuDerev* color, uint16_t space, const void* values, size_t bytes, const float* d65Xyz);

// The first step of the getter rule: when the record was set in this space,
// copies its values out and answers true.
bool KaGetStored(const VuDerev* color, uint16_t space, void* values, size_t bytes);

// The getter rule for spaces of three floats: the stored values when the record
// was set in this space, otherwise convert(KaGetXYZ).
using KaTripleFromXYZ = float* (*)(float* result, const float* xyz);
void KaGetTriple(const VuDerev* color, uint16_t space, float* result, KaTripleFromXYZ convert);
