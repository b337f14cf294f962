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

HTRANSFORM CMCreateMultiProfileTransform(HPROFILE* profiles, DWORD profileCount, DWORD* intents,
                                         DWORD intentCount, DWORD flags) {
  LoggedCreateMultiProfileTransform(profiles, profileCount, intents, intentCount, flags);
  return reinterpret_cast<HTRANSFORM>(gTransform);
}

BOOL CMCheckColors(HTRANSFORM transform, COLOR* input, DWORD count, COLORTYPE inputType, uint8_t* results) {
  for (DWORD i = 0; i < count; ++i) results[i] = i == gOutOfGamut ? 1 : 0;
  return LoggedCheckColors(transform, input, count, inputType, results);
}

}  // extern "C"
