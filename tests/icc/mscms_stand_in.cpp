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

HPROFILE OpenColorProfileA(const PROFILE* profile, DWORD access, DWORD share, DWORD creation) {
  StandInRecord(gLog, "OpenColorProfileA", profile, access, share, creation);
  return reinterpret_cast<HPROFILE>(uintptr_t{0x5150});
}

BOOL CloseColorProfile(HPROFILE profile) {
  StandInRecord(gLog, "CloseColorProfile", profile);
  return 5;
}

BOOL GetColorProfileElement(HPROFILE profile, TAGTYPE tag, DWORD offset, DWORD* size, void* buffer,
                            BOOL* reference) {
  StandInRecord(gLog, "GetColorProfileElement", profile, tag, offset, size, buffer, reference);
  return 6;
}

BOOL SetColorProfileElementSize(HPROFILE profile, TAGTYPE tag, DWORD size) {
  StandInRecord(gLog, "SetColorProfileElementSize", profile, tag, size);
  return 1;
}

BOOL SetColorProfileElement(HPROFILE profile, TAGTYPE tag, DWORD offset, DWORD* size, const void* data) {
  StandInRecord(gLog, "SetColorProfileElement", profile, tag, offset, size, data);
  return 7;
}

HTRANSFORM CreateMultiProfileTransform(HPROFILE* profiles, DWORD profileCount, DWORD* intents,
                                       DWORD intentCount, DWORD flags, DWORD preferredCmm) {
  StandInRecord(gLog, "CreateMultiProfileTransform", profiles, profileCount, intents, intentCount, flags,
                preferredCmm);
  return reinterpret_cast<HTRANSFORM>(uintptr_t{0x7e57});
}

BOOL TranslateColors(HTRANSFORM transform, COLOR* input, DWORD count, COLORTYPE inputType, COLOR* output,
                     COLORTYPE outputType) {
  StandInRecord(gLog, "TranslateColors", transform, input, count, inputType, output, outputType);
  return 8;
}

BOOL GetColorDirectoryA(const char* machine, char* buffer, DWORD* size) {
  StandInRecord(gLog, "GetColorDirectoryA", machine, buffer, size);
  return 9;
}

BOOL EnumColorProfilesA(const char* machine, ENUMTYPE* filter, uint8_t* buffer, DWORD* size, DWORD* count) {
  StandInRecord(gLog, "EnumColorProfilesA", machine, filter, buffer, size, count);
  return 10;
}

BOOL GetStandardColorSpaceProfileA(const char* machine, DWORD profileId, char* buffer, DWORD* size) {
  StandInRecord(gLog, "GetStandardColorSpaceProfileA", machine, profileId, buffer, size);
  return 11;
}

}  // extern "C"
