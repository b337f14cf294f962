// The colour-management binding: the library reaches profiles and transforms
// either through ICM 2.0 ("mscms.dll") or through its own profile engine with
// the maker's colour-matching module ("kucmm.dll"). The route is chosen once
// per binding (SupportsICC20 of tintex/profile.h); the dispatch operations
// below hide it from the profile API and the directory functions.
//
// Every operation binds first. On the ICM 2.0 route it answers the module's
// result unchanged, or failure without a call when the module lacks the entry
// point. On the engine route the engine's status becomes TRUE for success and
// FALSE otherwise; on a handle the route does not know, it fails.
#pragma once

#include <cstdint>

#include "icc/profile_record.h"
#include "tintex/profile.h"

// The Windows answer of the colour-management interfaces (<windef.h>'s on
// Windows, through tintex/profile.h); their DWORD numbers are uint32_t here.
#ifndef _WIN32
using BOOL = int32_t;
#endif

// Counts the unbindings (SupportsICC20(false)): a transform handle of the
// modules means something only within the binding that made it.
uint32_t KuBindingGeneration();

// Null on failure. The share mode is not used on the engine route.
HPROFILE KuCmsOpenProfile(const PROFILE* profile, uint32_t access, uint32_t shareMode, uint32_t creationMode);
BOOL KuCmsCloseProfile(HPROFILE profile);
// Writes a changed profile back to its file (ICM 2.0 profiles need no call).
BOOL KuCmsUpdateProfile(HPROFILE profile);
BOOL KuCmsIsProfileValid(HPROFILE profile, BOOL* valid);
BOOL KuCmsGetProfileHeader(HPROFILE profile, PROFILEHEADER* header);
BOOL KuCmsIsTagPresent(HPROFILE profile, TAGTYPE tag, BOOL* present);
// A null buffer asks for the element's size; otherwise *size bytes at most are
// read and *size becomes the count delivered.
BOOL KuCmsGetProfileElement(HPROFILE profile, TAGTYPE tag, uint32_t offset, uint32_t* size, void* buffer,
                            BOOL* reference);
BOOL KuCmsSetProfileHeader(HPROFILE profile, const PROFILEHEADER* header);
BOOL KuCmsSetProfileElementSize(HPROFILE profile, TAGTYPE tag, uint32_t size);
// Sizes the element to *size first, then stores *size bytes at the offset.
BOOL KuCmsSetProfileElement(HPROFILE profile, TAGTYPE tag, uint32_t offset, uint32_t* size, const void* data);

// Null on failure; the preferred-CMM index is used on the ICM 2.0 route only.
HTRANSFORM KuCmsCreateTransform(HPROFILE* profiles, uint32_t profileCount, uint32_t* intents, uint32_t intentCount,
                                uint32_t flags, uint32_t preferredCmm);
BOOL KuCmsDeleteTransform(HTRANSFORM transform);
BOOL KuCmsTranslateColors(HTRANSFORM transform, COLOR* input, uint32_t count, uint32_t inputType, COLOR* output,
                          uint32_t outputType);
// One result byte per colour, nonzero when the colour is out of gamut.
BOOL KuCmsCheckColors(HTRANSFORM transform, COLOR* input, uint32_t count, uint32_t inputType, uint8_t* results);
// On the engine route: whether the colour-matching module is fully bound.
BOOL KuCmsSelectCMM(uint32_t cmmType);
BOOL KuCmsGetStandardProfile(const char* machineName, uint32_t profileId, char* buffer, uint32_t* size);

// The ICM 2.0 module's colour directory and profile enumeration; FALSE
// without a call when it is not bound.
BOOL KuCmsIcmGetColorDirectory(const char* machineName, char* buffer, uint32_t* size);
BOOL KuCmsIcmEnumColorProfiles(const char* machineName, ENUMTYPE* filter, uint8_t* buffer, uint32_t* size,
                               uint32_t* count);
