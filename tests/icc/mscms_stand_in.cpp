// A stand-in for the ICM 2.0 module, loaded as "mscms.dll" by the binding
// tests. It exports only some of the entry points the binding fetches; each
// records its call and answers a value that a pass-through keeps unchanged.
#include "icc/entry_points.h"
#include "stand_in_log.h"

namespace {
StandInLog gLog;
}  // namespace

extern "C" {

StandInLog* StandInCalls() { return &gLog; }

HPROFILE OpenColorProfileA(const PROFILE* profile, uint32_t access, uint32_t share, uint32_t creation) {
  StandInRecord(gLog, "OpenColorProfileA", profile, access, share, creation);
  return reinterpret_cast<HPROFILE>(uintptr_t{0x5150});
}

BOOL CloseColorProfile(HPROFILE profile) {
  StandInRecord(gLog, "CloseColorProfile", profile);
  return 5;
}

BOOL GetColorProfileElement(HPROFILE profile, TAGTYPE tag, uint32_t offset, uint32_t* size, void* buffer,
                            BOOL* reference) {
  StandInRecord(gLog, "GetColorProfileElement", profile, tag, offset, size, buffer, reference);
  return 6;
}

BOOL SetColorProfileElementSize(HPROFILE profile, TAGTYPE tag, uint32_t size) {
  StandInRecord(gLog, "SetColorProfileElementSize", profile, tag, size);
  return 1;
}

BOOL SetColorProfileElement(HPROFILE profile, TAGTYPE tag, uint32_t offset, uint32_t* size, const void* data) {
  StandInRecord(gLog, "SetColorProfileElement", profile, tag, offset, size, data);
  return 7;
}

HTRANSFORM CreateMultiProfileTransform(HPROFILE* profiles, uint32_t profileCount, uint32_t* intents,
                                       uint32_t intentCount, uint32_t flags, uint32_t preferredCmm) {
  StandInRecord(gLog, "CreateMultiProfileTransform", profiles, profileCount, intents, intentCount, flags,
                preferredCmm);
  return reinterpret_cast<HTRANSFORM>(uintptr_t{0x7e57});
}

BOOL TranslateColors(HTRANSFORM transform, COLOR* input, uint32_t count, COLORTYPE inputType, COLOR* output,
                     COLORTYPE outputType) {
  StandInRecord(gLog, "TranslateColors", transform, input, count, inputType, output, outputType);
  return 8;
}

BOOL GetColorDirectoryA(const char* machine, char* buffer, uint32_t* size) {
  StandInRecord(gLog, "GetColorDirectoryA", machine, buffer, size);
  return 9;
}

BOOL EnumColorProfilesA(const char* machine, ENUMTYPE* filter, uint8_t* buffer, uint32_t* size, uint32_t* count) {
  StandInRecord(gLog, "EnumColorProfilesA", machine, filter, buffer, size, count);
  return 10;
}

BOOL GetStandardColorSpaceProfileA(const char* machine, uint32_t profileId, char* buffer, uint32_t* size) {
  StandInRecord(gLog, "GetStandardColorSpaceProfileA", machine, profileId, buffer, size);
  return 11;
}

}  // extern "C"
