// A stand-in for the colour-matching module, loaded as "kucmm.dll" by the
// binding tests. Built twice: with all five entry points, and without the
// in-gamut probe (STAND_IN_WITHOUT_GAMUT_PROBE).
#include "icc/entry_points.h"
#include "stand_in_log.h"

namespace {
StandInLog gLog;
}  // namespace

extern "C" {

StandInLog* StandInCalls() { return &gLog; }

BOOL CMCheckColors(HTRANSFORM transform, COLOR* input, uint32_t count, COLORTYPE inputType, uint8_t* results) {
  StandInRecord(gLog, "CMCheckColors", transform, input, count, inputType, results);
  return 12;
}

#ifndef STAND_IN_WITHOUT_GAMUT_PROBE
BOOL CMCheckColorsInGamut(HTRANSFORM transform, void* triples, uint8_t* results, uint32_t count) {
  StandInRecord(gLog, "CMCheckColorsInGamut", transform, triples, results, count);
  return 1;
}
#endif

HTRANSFORM CMCreateMultiProfileTransform(HPROFILE* profiles, uint32_t profileCount, uint32_t* intents,
                                         uint32_t intentCount, uint32_t flags) {
  StandInRecord(gLog, "CMCreateMultiProfileTransform", profiles, profileCount, intents, intentCount, flags);
  return reinterpret_cast<HTRANSFORM>(uintptr_t{0x1234});
}

BOOL CMTranslateColors(HTRANSFORM transform, COLOR* input, uint32_t count, COLORTYPE inputType, COLOR* output,
                       COLORTYPE outputType) {
  StandInRecord(gLog, "CMTranslateColors", transform, input, count, inputType, output, outputType);
  return 13;
}

BOOL CMDeleteTransform(HTRANSFORM transform) {
  StandInRecord(gLog, "CMDeleteTransform", transform);
  return 14;
}

}  // extern "C"
