// A stand-in for Windows' ICM 2.0 module, "mscms.dll", for the tests of the
// ICM 2.0 route under Wine (which loads it in place of its own only with
// WINEDLLOVERRIDES=mscms=n,b). It exports some of the entry points the
// library fetches, with the system header's signatures and calling
// convention; each records its call and gives answers a test can recognise.
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#include <icm.h>

#include <cstring>

#include "stand_in_log.h"

namespace {

StandInLog gLog;
// The filters EnumColorProfilesA was given, as they were at the call.
constexpr size_t kFilterRecords = 8;
ENUMTYPEA gFilters[kFilterRecords];
size_t gFilterCount = 0;
// The path of the last file profile opened.
char gOpenedPath[MAX_PATH] = "";
// The bytes of the last element stored.
BYTE gElement[64];
DWORD gElementSize = 0;

constexpr char kDirectory[] = "C:\\stand-in\\color";
constexpr char kStandardProfile[] = "C:\\stand-in\\color\\monitor.icm";
// Two profile names, each with its NUL, as the enumeration answers them.
constexpr char kNames[] = "Press.icm\0Proof.ICM";

// A profile whose path ends in "cmyk.icm" is a CMYK printer profile, any
// other an RGB monitor profile.
constexpr uintptr_t kRgbProfile = 0x5150;
constexpr uintptr_t kCmykProfile = 0x5151;

}  // namespace

extern "C" {

__declspec(dllexport) StandInLog* StandInCalls() { return &gLog; }

// The filter of EnumColorProfilesA call i, or null.
__declspec(dllexport) const ENUMTYPEA* StandInFilter(size_t i) { return i < gFilterCount ? &gFilters[i] : nullptr; }

__declspec(dllexport) const char* StandInOpenedPath() { return gOpenedPath; }

// The last element stored, and its size.
__declspec(dllexport) const BYTE* StandInElement(DWORD* size) {
  *size = gElementSize;
  return gElement;
}

__declspec(dllexport) HPROFILE WINAPI OpenColorProfileA(PPROFILE profile, DWORD access, DWORD share, DWORD creation) {
  StandInRecord(gLog, "OpenColorProfileA", profile, access, share, creation);
  const char* path =
      profile != nullptr && profile->dwType == PROFILE_FILENAME ? static_cast<const char*>(profile->pProfileData) : "";
  const size_t length = std::strlen(path);
  if (length < sizeof gOpenedPath) std::memcpy(gOpenedPath, path, length + 1);
  const bool cmyk = length >= 8 && std::strcmp(path + length - 8, "cmyk.icm") == 0;
  return reinterpret_cast<HPROFILE>(cmyk ? kCmykProfile : kRgbProfile);
}

__declspec(dllexport) WINBOOL WINAPI CloseColorProfile(HPROFILE profile) {
  StandInRecord(gLog, "CloseColorProfile", profile);
  return TRUE;
}

__declspec(dllexport) WINBOOL WINAPI GetColorProfileHeader(HPROFILE profile, PPROFILEHEADER header) {
  StandInRecord(gLog, "GetColorProfileHeader", profile, header);
  std::memset(header, 0, sizeof *header);
  const bool cmyk = reinterpret_cast<uintptr_t>(profile) == kCmykProfile;
  header->phClass = cmyk ? 0x70727472 : 0x6D6E7472;           // "prtr", "mntr"
  header->phDataColorSpace = cmyk ? 0x434D594B : 0x52474220;  // "CMYK", "RGB "
  header->phConnectionSpace = 0x58595A20;                     // "XYZ "
  header->phCMMType = 0x6B75434D;                             // "kuCM"
  return TRUE;
}

__declspec(dllexport) WINBOOL WINAPI SetColorProfileElementSize(HPROFILE profile, TAGTYPE tag, DWORD size) {
  StandInRecord(gLog, "SetColorProfileElementSize", profile, tag, size);
  return TRUE;
}

__declspec(dllexport) WINBOOL WINAPI
    SetColorProfileElement(HPROFILE profile, TAGTYPE tag, DWORD offset, PDWORD size, PVOID data) {
  StandInRecord(gLog, "SetColorProfileElement", profile, tag, offset, *size, data);
  gElementSize = *size < sizeof gElement ? *size : sizeof gElement;
  std::memcpy(gElement, data, gElementSize);
  return TRUE;
}

__declspec(dllexport) HTRANSFORM WINAPI
    CreateMultiProfileTransform(PHPROFILE profiles, DWORD profileCount, PDWORD intents, DWORD intentCount, DWORD flags,
                                DWORD preferredCmm) {
  // The arrays are the caller's, gone after the call: their values are recorded.
  StandInRecord(gLog, "CreateMultiProfileTransform", profileCount > 0 ? profiles[0] : nullptr,
                profileCount > 1 ? profiles[1] : nullptr, profileCount, intentCount > 0 ? intents[0] : 0u, intentCount,
                flags, preferredCmm);
  return reinterpret_cast<HTRANSFORM>(uintptr_t{7});
}

__declspec(dllexport) WINBOOL WINAPI DeleteColorTransform(HTRANSFORM transform) {
  StandInRecord(gLog, "DeleteColorTransform", transform);
  return TRUE;
}

// RGB to CMYK as the complement of each word, K the red word.
__declspec(dllexport) WINBOOL WINAPI TranslateColors(HTRANSFORM transform, PCOLOR input, DWORD count,
                                                     COLORTYPE inputType, PCOLOR output, COLORTYPE outputType) {
  StandInRecord(gLog, "TranslateColors", transform, input, count, inputType, output, outputType);
  for (DWORD i = 0; i < count; ++i) {
    const RGBCOLOR rgb = input[i].rgb;
    output[i].cmyk.cyan = static_cast<WORD>(0xFFFF - rgb.red);
    output[i].cmyk.magenta = static_cast<WORD>(0xFFFF - rgb.green);
    output[i].cmyk.yellow = static_cast<WORD>(0xFFFF - rgb.blue);
    output[i].cmyk.black = rgb.red;
  }
  return TRUE;
}

// A colour is out of gamut when its red word is odd.
__declspec(dllexport) WINBOOL WINAPI
    CheckColors(HTRANSFORM transform, PCOLOR input, DWORD count, COLORTYPE inputType, LPBYTE results) {
  StandInRecord(gLog, "CheckColors", transform, input, count, inputType, results);
  for (DWORD i = 0; i < count; ++i) results[i] = static_cast<BYTE>(input[i].rgb.red & 1);
  return TRUE;
}

__declspec(dllexport) WINBOOL WINAPI GetColorDirectoryA(PCSTR machine, PSTR buffer, PDWORD size) {
  StandInRecord(gLog, "GetColorDirectoryA", machine, buffer, size);
  if (*size < sizeof kDirectory) {
    *size = sizeof kDirectory;
    return FALSE;
  }
  std::memcpy(buffer, kDirectory, sizeof kDirectory);
  *size = sizeof kDirectory;
  return TRUE;
}

__declspec(dllexport) WINBOOL WINAPI
    EnumColorProfilesA(PCSTR machine, PENUMTYPEA filter, PBYTE buffer, PDWORD size, PDWORD count) {
  StandInRecord(gLog, "EnumColorProfilesA", machine, filter, buffer, size, count);
  if (gFilterCount < kFilterRecords) gFilters[gFilterCount++] = *filter;
  if (*size < sizeof kNames) return FALSE;
  std::memcpy(buffer, kNames, sizeof kNames);
  *count = 2;
  return TRUE;
}

__declspec(dllexport) WINBOOL WINAPI
    GetStandardColorSpaceProfileA(PCSTR machine, DWORD profileId, PSTR buffer, PDWORD size) {
  StandInRecord(gLog, "GetStandardColorSpaceProfileA", machine, profileId, buffer, size);
  if (buffer == nullptr || *size < sizeof kStandardProfile) {
    *size = sizeof kStandardProfile;
    return buffer == nullptr;
  }
  std::memcpy(buffer, kStandardProfile, sizeof kStandardProfile);
  *size = sizeof kStandardProfile;
  return TRUE;
}

}  // extern "C"
