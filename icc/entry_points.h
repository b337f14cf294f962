// The entry points of the two colour-management modules as the binding fetches
// and calls them: names in fetch order, and the signatures of those it calls.
// libkucmm.so exports the five CMM entry points with these signatures.
#pragma once

#include <cstddef>
#include <cstdint>

#include "icc/binding.h"

// The modules are Windows DLLs on a 32-bit Windows build.
#if defined(_WIN32) && !defined(_WIN64)
#define KU_WINAPI __stdcall
#else
#define KU_WINAPI
#endif

// ---------------------------------------------------------------- ICM 2.0

inline constexpr size_t kIcmEntryCount = 40;
inline constexpr const char* kIcmEntryNames[kIcmEntryCount] = {
    "OpenColorProfileA",
    "CloseColorProfile",
    "GetColorProfileFromHandle",
    "IsColorProfileValid",
    "CreateProfileFromLogColorSpaceA",
    "GetCountColorProfileElements",
    "GetColorProfileHeader",
    "GetColorProfileElementTag",
    "IsColorProfileTagPresent",
    "GetColorProfileElement",
    "SetColorProfileHeader",
    "SetColorProfileElementSize",
    "SetColorProfileElement",
    "SetColorProfileElementReference",
    "GetPS2ColorSpaceArray",
    "GetPS2ColorRenderingIntent",
    "GetPS2ColorRenderingDictionary",
    "GetNamedProfileInfo",
    "ConvertColorNameToIndex",
    "ConvertIndexToColorName",
    "CreateDeviceLinkProfile",
    "CreateColorTransformA",
    "CreateMultiProfileTransform",
    "DeleteColorTransform",
    "TranslateBitmapBits",
    "CheckBitmapBits",
    "TranslateColors",
    "CheckColors",
    "GetCMMInfo",
    "RegisterCMMA",
    "UnregisterCMMA",
    "SelectCMM",
    "GetColorDirectoryA",
    "InstallColorProfileA",
    "UninstallColorProfileA",
    "EnumColorProfilesA",
    "SetStandardColorSpaceProfileA",
    "GetStandardColorSpaceProfileA",
    "AssociateColorProfileWithDeviceA",
    "DisassociateColorProfileFromDeviceA",
};

// An entry point the library calls: its place in the table and its signature.
template <size_t Index, typename Proc>
struct KuEntry {
  static constexpr size_t index = Index;
  using Type = Proc;
};

namespace icm {
using OpenColorProfileA = KuEntry<0, HPROFILE(KU_WINAPI*)(const PROFILE*, uint32_t, uint32_t, uint32_t)>;
using CloseColorProfile = KuEntry<1, BOOL(KU_WINAPI*)(HPROFILE)>;
using IsColorProfileValid = KuEntry<3, BOOL(KU_WINAPI*)(HPROFILE, BOOL*)>;
using GetColorProfileHeader = KuEntry<6, BOOL(KU_WINAPI*)(HPROFILE, PROFILEHEADER*)>;
using IsColorProfileTagPresent = KuEntry<8, BOOL(KU_WINAPI*)(HPROFILE, TAGTYPE, BOOL*)>;
using GetColorProfileElement = KuEntry<9, BOOL(KU_WINAPI*)(HPROFILE, TAGTYPE, uint32_t, uint32_t*, void*, BOOL*)>;
using SetColorProfileHeader = KuEntry<10, BOOL(KU_WINAPI*)(HPROFILE, const PROFILEHEADER*)>;
using SetColorProfileElementSize = KuEntry<11, BOOL(KU_WINAPI*)(HPROFILE, TAGTYPE, uint32_t)>;
using SetColorProfileElement = KuEntry<12, BOOL(KU_WINAPI*)(HPROFILE, TAGTYPE, uint32_t, uint32_t*, const void*)>;
using CreateMultiProfileTransform =
    KuEntry<22, HTRANSFORM(KU_WINAPI*)(HPROFILE*, uint32_t, uint32_t*, uint32_t, uint32_t, uint32_t)>;
using DeleteColorTransform = KuEntry<23, BOOL(KU_WINAPI*)(HTRANSFORM)>;
using TranslateColors = KuEntry<26, BOOL(KU_WINAPI*)(HTRANSFORM, COLOR*, uint32_t, uint32_t, COLOR*, uint32_t)>;
using CheckColors = KuEntry<27, BOOL(KU_WINAPI*)(HTRANSFORM, COLOR*, uint32_t, uint32_t, uint8_t*)>;
using SelectCMM = KuEntry<31, BOOL(KU_WINAPI*)(uint32_t)>;
using GetColorDirectoryA = KuEntry<32, BOOL(KU_WINAPI*)(const char*, char*, uint32_t*)>;
using EnumColorProfilesA = KuEntry<35, BOOL(KU_WINAPI*)(const char*, ENUMTYPE*, uint8_t*, uint32_t*, uint32_t*)>;
using GetStandardColorSpaceProfileA = KuEntry<37, BOOL(KU_WINAPI*)(const char*, uint32_t, char*, uint32_t*)>;
}  // namespace icm

// ---------------------------------------------------------------- the colour-matching module

inline constexpr size_t kCmmEntryCount = 5;
inline constexpr const char* kCmmEntryNames[kCmmEntryCount] = {
    "CMCheckColors", "CMCheckColorsInGamut", "CMCreateMultiProfileTransform", "CMTranslateColors",
    "CMDeleteTransform",
};

namespace cmm {
using CMCheckColors = KuEntry<0, BOOL(KU_WINAPI*)(HTRANSFORM, COLOR*, uint32_t, uint32_t, uint8_t*)>;
// Entry 1, "CMCheckColorsInGamut", is only required to be present.
using CMCreateMultiProfileTransform =
    KuEntry<2, HTRANSFORM(KU_WINAPI*)(HPROFILE*, uint32_t, uint32_t*, uint32_t, uint32_t)>;
using CMTranslateColors = KuEntry<3, BOOL(KU_WINAPI*)(HTRANSFORM, COLOR*, uint32_t, uint32_t, COLOR*, uint32_t)>;
using CMDeleteTransform = KuEntry<4, BOOL(KU_WINAPI*)(HTRANSFORM)>;
}  // namespace cmm

// The bound entry points (null when not found), valid after SupportsICC20(true).
void* KuIcmEntry(size_t index);
void* KuCmmEntry(size_t index);
// All five CMM entry points are bound.
bool KuCmmComplete();
