// The colour-matching stand-in with answers a test chooses: the transform
// handle (StandInSetTransform) and which colour a check reports out of gamut
// (StandInSetOutOfGamut). Every call is still logged by the full stand-in.
#define CMCreateMultiProfileTransform LoggedCreateMultiProfileTransform
#define CMCheckColors LoggedCheckColors
#include "kucmm_stand_in.cpp"
#undef CMCreateMultiProfileTransform
#undef CMCheckColors

namespace {
uintptr_t gTransform = 0x1234;
uint32_t gOutOfGamut = UINT32_MAX;  // none
}  // namespace

extern "C" {

void StandInSetTransform(uintptr_t handle) { gTransform = handle; }
void StandInSetOutOfGamut(uint32_t index) { gOutOfGamut = index; }

HTRANSFORM CMCreateMultiProfileTransform(HPROFILE* profiles, uint32_t profileCount, uint32_t* intents,
                                         uint32_t intentCount, uint32_t flags) {
  LoggedCreateMultiProfileTransform(profiles, profileCount, intents, intentCount, flags);
  return reinterpret_cast<HTRANSFORM>(gTransform);
}

BOOL CMCheckColors(HTRANSFORM transform, COLOR* input, uint32_t count, COLORTYPE inputType, uint8_t* results) {
  for (uint32_t i = 0; i < count; ++i) results[i] = i == gOutOfGamut ? 1 : 0;
  return LoggedCheckColors(transform, input, count, inputType, results);
}

}  // extern "C"
