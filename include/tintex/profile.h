/* Part of the Tintex colour API; include tintex/tintex.h.
 *
 * The colour-management types that cross the profile API, named and laid out
 * after the Windows ICM 2.0 interface. Numbers that interface calls DWORD are
 * uint32_t in the library's own declarations; its BOOL answers are 32-bit,
 * nonzero for true. Signatures are
 * 32-bit numbers whose big-endian bytes spell four characters ("desc" is
 * 0x64657363). Records with pointers keep their field order with native
 * pointers; their 32-bit sizes are checked on 32-bit builds. */
#ifndef TINTEX_PROFILE_H
#define TINTEX_PROFILE_H

#include <string.h>

#include "tintex/tintex.h"

#ifdef __cplusplus
extern "C" {
#endif

/* On Windows the ICM 2.0 types come from the system's <icm.h>, so that a host
 * that includes it too compiles; icm.h needs the base and GDI types and
 * winuser.h's dialog procedure type, and nothing here brings in the rest of
 * <windows.h> (none of its A/W name macros). Elsewhere they are defined with
 * the same layouts and member names. */
#ifdef _WIN32
#include <windef.h>
#include <wingdi.h>
#ifndef _WINUSER_
typedef INT_PTR(CALLBACK* DLGPROC)(HWND, UINT, WPARAM, LPARAM);
#endif
#include <icm.h>
#else

/* A tag signature. */
typedef uint32_t TAGTYPE;

typedef struct PROFILE {
  uint32_t dwType; /* kKuProfileFile or kKuProfileMemory */
  void* pProfileData;
  uint32_t cbDataSize;
} PROFILE;

/* An open profile, and a colour transform between profiles. */
typedef void* HPROFILE;
typedef void* HTRANSFORM;

/* One colour: up to four 16-bit channel words or eight 8-bit channels. The
 * reserved member of the Windows union (a 32-bit word and a pointer) is left
 * out, so that the record stays 8 bytes on 64-bit builds. cmyk comes first:
 * COLOR{} and {0} zero the first member only, and cmyk spans the whole union.
 * (Under <icm.h> gray is first: write {.hifi = {0}} to clear every byte.) */
struct GRAYCOLOR {
  uint16_t gray;
};
struct RGBCOLOR {
  uint16_t red;
  uint16_t green;
  uint16_t blue;
};
struct CMYKCOLOR {
  uint16_t cyan;
  uint16_t magenta;
  uint16_t yellow;
  uint16_t black;
};
struct XYZCOLOR {
  uint16_t X;
  uint16_t Y;
  uint16_t Z;
};
struct YxyCOLOR {
  uint16_t Y;
  uint16_t x;
  uint16_t y;
};
struct LabCOLOR {
  uint16_t L;
  uint16_t a;
  uint16_t b;
};
struct GENERIC3CHANNEL {
  uint16_t ch1;
  uint16_t ch2;
  uint16_t ch3;
};
struct NAMEDCOLOR {
  uint32_t dwIndex;
};
struct HiFiCOLOR {
  uint8_t channel[8];
};
typedef union COLOR {
  struct CMYKCOLOR cmyk;
  struct GRAYCOLOR gray;
  struct RGBCOLOR rgb;
  struct XYZCOLOR XYZ;
  struct YxyCOLOR Yxy;
  struct LabCOLOR Lab;
  struct GENERIC3CHANNEL gen3ch;
  struct NAMEDCOLOR named;
  struct HiFiCOLOR hifi;
} COLOR;

/* The encoding of an array of COLOR (the kKuColor values below). */
typedef uint32_t COLORTYPE;

/* Three s15Fixed16 numbers (value x 65536), host order. */
typedef struct CIEXYZ {
  int32_t ciexyzX;
  int32_t ciexyzY;
  int32_t ciexyzZ;
} CIEXYZ;

/* The 128-byte ICC header with every numeric field in host byte order; the
 * offsets are those of the file. */
typedef struct PROFILEHEADER {
  uint32_t phSize;
  uint32_t phCMMType;
  uint32_t phVersion;
  uint32_t phClass;
  uint32_t phDataColorSpace;
  uint32_t phConnectionSpace;
  uint32_t phDateTime[3]; /* six 16-bit numbers (year, month, day, hours, minutes, seconds) */
  uint32_t phSignature;
  uint32_t phPlatform;
  uint32_t phProfileFlags;
  uint32_t phManufacturer;
  uint32_t phModel;
  uint32_t phAttributes[2];
  uint32_t phRenderingIntent;
  CIEXYZ phIlluminant;
  uint32_t phCreator;
  uint8_t phReserved[44]; /* copied unchanged */
} PROFILEHEADER;

#endif /* _WIN32 */

/* Where a profile comes from: a file (pProfileData is a NUL-terminated path)
 * or memory (a new, empty profile). */
enum { kKuProfileFile = 1, kKuProfileMemory = 2 };

/* The values of COLORTYPE the library knows; the library holds them as
 * uint32_t (kKuColorMRGB is none of the Windows header's enumerators). */
enum {
  kKuColorGray = 1,
  kKuColorRGB = 2,
  kKuColorXYZ = 3,
  kKuColorLab = 5,
  kKuColorCMYK = 7,
  kKuColor5Channel = 8,
  kKuColor6Channel = 9,
  kKuColor7Channel = 10,
  kKuColor8Channel = 11,
  kKuColorMRGB = 500 /* the library's linear monitor RGB */
};

/// Channel i (0 to 3) of a colour as a 16-bit word: the members gray to cmyk
/// are such words in order, whichever member was written. Other channels read 0.
static inline uint16_t KuGetColorWord(const COLOR* color, unsigned channel) {
  uint16_t word = 0;
  if (channel < 4) memcpy(&word, (const unsigned char*)color + 2 * channel, sizeof word);
  return word;
}
/// Sets channel i (0 to 3) of a colour as a 16-bit word; other channels are not written.
static inline void KuSetColorWord(COLOR* color, unsigned channel, uint16_t word) {
  if (channel < 4) memcpy((unsigned char*)color + 2 * channel, &word, sizeof word);
}
/// Channel i (0 to 7) of a colour as a byte (hifi.channel), whichever member
/// was written. Other channels read 0.
static inline uint8_t KuGetColorByte(const COLOR* color, unsigned channel) {
  return channel < 8 ? ((const unsigned char*)color)[channel] : 0;
}
/// Sets channel i (0 to 7) of a colour as a byte; other channels are not written.
static inline void KuSetColorByte(COLOR* color, unsigned channel, uint8_t byte) {
  if (channel < 8) ((unsigned char*)color)[channel] = byte;
}

/* A filter of the profile enumeration, version 2 of the record: 21 32-bit
 * words on a 32-bit build; dwFields names the fields in use. Version 3 (the
 * ENUMTYPE of newer Windows headers) adds dwDeviceClass at the end, which the
 * library never reads; it writes and lists version 2 records. */
typedef struct KuEnumTypeV2 {
  uint32_t dwSize;
  uint32_t dwVersion;
  uint32_t dwFields;
  const char* pDeviceName;
  uint32_t dwMediaType;
  uint32_t dwDitheringMode;
  uint32_t dwResolution[2];
  uint32_t dwCMMType;
  uint32_t dwClass;
  uint32_t dwDataColorSpace;
  uint32_t dwConnectionSpace;
  uint32_t dwSignature;
  uint32_t dwPlatform;
  uint32_t dwProfileFlags;
  uint32_t dwManufacturer;
  uint32_t dwModel;
  uint32_t dwAttributes[2];
  uint32_t dwRenderingIntent;
  uint32_t dwCreator;
} KuEnumTypeV2;
enum { kKuEnumTypeVersion2 = 0x200 };

#ifndef _WIN32
typedef KuEnumTypeV2 ENUMTYPE;
enum { ENUM_TYPE_VERSION = kKuEnumTypeVersion2 };
enum {
  ET_CMMTYPE = 0x10,
  ET_CLASS = 0x20,
  ET_DATACOLORSPACE = 0x40,
  ET_CONNECTIONSPACE = 0x80,
  ET_SIGNATURE = 0x100,
  ET_PLATFORM = 0x200,
  ET_PROFILEFLAGS = 0x400,
  ET_MANUFACTURER = 0x800,
  ET_MODEL = 0x1000,
  ET_ATTRIBUTES = 0x2000,
  ET_RENDERINGINTENT = 0x4000,
  ET_CREATOR = 0x8000
};
#endif

TINTEX_STATIC_ASSERT(offsetof(PROFILE, dwType) == 0, "PROFILE.dwType");
TINTEX_STATIC_ASSERT(offsetof(PROFILE, cbDataSize) == offsetof(PROFILE, pProfileData) + sizeof(void*),
                     "PROFILE.cbDataSize follows the data pointer");
TINTEX_STATIC_ASSERT(sizeof(COLOR) == 8, "COLOR is 8 bytes");
TINTEX_STATIC_ASSERT(sizeof(CIEXYZ) == 12, "CIEXYZ is three 32-bit numbers");
TINTEX_STATIC_ASSERT(offsetof(KuEnumTypeV2, dwFields) == 8, "KuEnumTypeV2.dwFields");
TINTEX_STATIC_ASSERT(offsetof(KuEnumTypeV2, dwMediaType) == offsetof(KuEnumTypeV2, pDeviceName) + sizeof(void*),
                     "KuEnumTypeV2.dwMediaType follows the device name");
TINTEX_STATIC_ASSERT(offsetof(KuEnumTypeV2, dwCreator) - offsetof(KuEnumTypeV2, dwMediaType) == 64,
                     "KuEnumTypeV2: sixteen words from dwMediaType to dwCreator");
TINTEX_STATIC_ASSERT(sizeof(ENUMTYPE) >= sizeof(KuEnumTypeV2) &&
                         offsetof(ENUMTYPE, dwCreator) == offsetof(KuEnumTypeV2, dwCreator),
                     "ENUMTYPE begins with the version 2 record");
#if UINTPTR_MAX == 0xFFFFFFFFu
TINTEX_STATIC_ASSERT(sizeof(PROFILE) == 12, "PROFILE is 12 bytes on a 32-bit build");
TINTEX_STATIC_ASSERT(sizeof(KuEnumTypeV2) == 84, "the version 2 ENUMTYPE is 84 bytes on a 32-bit build");
#endif

/* ---- the colour-management binding, chosen once per process at the first use */

/// load nonzero: binds on first use and answers whether the ICM 2.0 route is
/// active; load 0: unloads the colour-management modules and answers 1.
KaBool SupportsICC20(KaBool load);
/// Binds, then answers whether all five entry points of the colour-matching
/// module are bound (on either route).
KaBool SupportsKuCMM(void);

/* ==================================================================== the profile API
 *
 * Open, create, inspect and write profiles, read and write typed elements,
 * build identity profiles and wrap colour transforms. Every function answers
 * a status (below) or a false answer; none throws or shows a message.
 * Elements are stored in the profile's byte order (big-endian); the typed
 * functions take and give host-order records of the same layout. */

/* Status results. */
enum { kKuIccOk = 0, kKuIccOutOfMemory = 1, kKuIccFailure = 2 };

/* A colour transform between two profiles; released by KuIccDeleteTransform. */
typedef struct KuTransform {
  uint32_t inputType;   /* COLORTYPE of the source profile's data colour space */
  uint32_t outputType;  /* COLORTYPE of the destination profile's data colour space */
  HTRANSFORM transform; /* the colour-management module's handle */
} KuTransform;
TINTEX_STATIC_ASSERT(offsetof(KuTransform, outputType) == 4, "KuTransform.outputType");
TINTEX_STATIC_ASSERT(offsetof(KuTransform, transform) == 8, "KuTransform.transform");

TINTEX_STATIC_ASSERT(sizeof(PROFILEHEADER) == 128, "PROFILEHEADER is 128 bytes");
TINTEX_STATIC_ASSERT(offsetof(PROFILEHEADER, phDateTime) == 24, "PROFILEHEADER.phDateTime");
TINTEX_STATIC_ASSERT(offsetof(PROFILEHEADER, phSignature) == 36, "PROFILEHEADER.phSignature");
TINTEX_STATIC_ASSERT(offsetof(PROFILEHEADER, phAttributes) == 56, "PROFILEHEADER.phAttributes");
TINTEX_STATIC_ASSERT(offsetof(PROFILEHEADER, phIlluminant) == 68, "PROFILEHEADER.phIlluminant");
TINTEX_STATIC_ASSERT(offsetof(PROFILEHEADER, phCreator) == 80, "PROFILEHEADER.phCreator");
TINTEX_STATIC_ASSERT(offsetof(PROFILEHEADER, phReserved) == 84, "PROFILEHEADER.phReserved");

/* The foundation's string (a C++ class). A host passes one over a buffer of
 * its own by laying out these fields with ownsBuffer 0: the library then fills
 * the buffer within its capacity and never frees or replaces it (a text that
 * does not fit is a failure). */
typedef struct KoStringFields {
  uint32_t capacity; /* bytes of buffer, the NUL included */
  char* buffer;
  uint8_t ownsBuffer;
  uint32_t length; /* characters before the NUL */
} KoStringFields;

#ifdef __cplusplus
}
class KoString;
extern "C" {
#else
typedef struct KoString KoString;
#endif

/// Whether colour matching can be used: the colour-matching module is loaded
/// with all its entry points.
KaBool KuIccAvailable(void);
/// Opens the profile at a location (a file path or a memory block) in a mode
/// (0: read and write, created anew; 1: read and write, existing; 2: read only,
/// existing). Close it with KuIccCloseProfile.
uint32_t KuIccOpenProfile(HPROFILE* profile, const PROFILE* location, uint32_t mode);
/// A new, empty profile that KuIccUpdateProfile writes to the file at location.
uint32_t KuIccNewProfile(HPROFILE* profile, const PROFILE* location);
/// A new, empty profile in memory.
uint32_t KuIccNewProfileMem(HPROFILE* profile);
/// Closes a profile and releases its handle; changes not written with
/// KuIccUpdateProfile are lost.
uint32_t KuIccCloseProfile(HPROFILE profile);
/// Writes a changed profile back to its file.
uint32_t KuIccUpdateProfile(HPROFILE profile);
/// Whether the profile is valid: its header and the elements its class needs;
/// cmmAvailable (may be null) receives whether the profile's CMM can be used.
KaBool KuIccIsValidProfile(HPROFILE profile, KaBool* cmmAvailable);
/// The profile's header in host byte order.
uint32_t KuIccGetProfileHeader(HPROFILE profile, PROFILEHEADER* header);
/// Replaces the profile's header (given in host byte order).
uint32_t KuIccSetProfileHeader(HPROFILE profile, const PROFILEHEADER* header);
/// The size in bytes of the element with this tag.
uint32_t KuIccGetProfileElementSize(HPROFILE profile, TAGTYPE tag, uint32_t* size);
/// Sets the size of the element with this tag, creating it when missing.
uint32_t KuIccSetProfileElementSize(HPROFILE profile, TAGTYPE tag, uint32_t size);
/// Whether the profile has an element with this tag.
KaBool KuIccProfileElementExists(HPROFILE profile, TAGTYPE tag);

/* Header and identity profiles. */

/// The local date and time: year, month (1 to 12), day, hours, minutes, seconds.
void KuIccGetCurrentTime(uint16_t* dateTime);
/// Fills a header: every field but the size and the reserved bytes; the illuminant is D50.
void KuIccInitProfileHeader(PROFILEHEADER* header, uint32_t deviceClass, uint32_t colorSpace, uint32_t cmmType,
                            uint32_t connectionSpace, uint32_t renderingIntent);
/// Initialises a profile: the header, a D50 "wtpt" and, when asked, the library's "cprt".
uint32_t KuIccInitProfile(HPROFILE profile, uint32_t deviceClass, uint32_t colorSpace, uint32_t cmmType,
                          uint32_t connectionSpace, uint32_t renderingIntent, KaBool copyright);
/// Stores the "cprt" element with the library's copyright notice.
uint32_t KuIccSetCopyright(HPROFILE profile);
/// Stores the "desc" element; a name has at most 309 characters (7-bit ASCII).
uint32_t KuIccSetName(HPROFILE profile, const char* name, uint32_t languageCode);
/// The profile's description ("desc") into a KoString.
uint32_t KuIccGetName(HPROFILE profile, KoString* name);
/// Stores the "kuCM" element: the "wtpt" element masked.
uint32_t KuIccSetProfileID(HPROFILE profile);
/// Whether the profile's "kuCM" element matches its "wtpt" element (KuIccSetProfileID).
KaBool KuIccCheckProfileID(HPROFILE profile);
/// A memory profile of class "spac" mapping the colour space to itself ("XYZ "
/// or "Lab " on the engine route).
uint32_t KuIccCreateLUTIdentity(HPROFILE* profile, uint32_t colorSpace);
/// The memory profile of the library's linear monitor space "mRGB".
uint32_t KuIccCreateMRGBIdentity(HPROFILE* profile);

/* Typed elements: each read takes the whole element from its start, each
 * write stores the whole element. Host-order layouts (32-bit fields):
 *   curve        type, reserved, n, then n 16-bit entries       12 + 2n bytes
 *   EV curve     type, reserved, n, then n 32-bit entries       12 + 4n bytes
 *   scan matrix  type, n (signed), value, then n blocks of thirty 16-bit
 *                numbers                                         12 + 60n bytes
 *   scan data    type, n, value, nine 16-bit numbers, then n items of 32
 *                bytes stored unchanged                          30 + 32n bytes
 * A read fills at most byteCount bytes of the buffer. */
/// The XYZ element with this tag ("wtpt", "rXYZ", ...) in host order.
uint32_t KuIccGetPrimary(HPROFILE profile, TAGTYPE tag, CIEXYZ* xyz);
/// Stores an XYZ element with this tag.
uint32_t KuIccSetPrimary(HPROFILE profile, TAGTYPE tag, const CIEXYZ* xyz);
/// The tone curve element with this tag, at most byteCount bytes (layout above).
uint32_t KuIccGetProfileCurve(HPROFILE profile, TAGTYPE tag, uint32_t byteCount, void* curve);
/// The whole curve element with this tag in a buffer from malloc, which the
/// caller releases with free; *size receives its bytes.
uint32_t KuIccGetProfileCurveAlloc(HPROFILE profile, TAGTYPE tag, uint32_t* size, void** curve);
/// Stores a tone curve element with this tag (layout above).
uint32_t KuIccSetProfileCurve(HPROFILE profile, TAGTYPE tag, const void* curve);
/// The EV curve element with this tag, at most byteCount bytes.
uint32_t KuIccGetEvCurve(HPROFILE profile, TAGTYPE tag, uint32_t byteCount, void* curve);
/// Stores an EV curve element with this tag.
uint32_t KuIccSetEvCurve(HPROFILE profile, TAGTYPE tag, const void* curve);
/// The scan matrix element with this tag, at most byteCount bytes.
uint32_t KuIccGetScanMatrix(HPROFILE profile, TAGTYPE tag, uint32_t byteCount, void* matrix);
/// Stores a scan matrix element with this tag.
uint32_t KuIccSetScanMatrix(HPROFILE profile, TAGTYPE tag, const void* matrix);
/// The scan data element with this tag, at most byteCount bytes.
uint32_t KuIccGetScanData(HPROFILE profile, TAGTYPE tag, uint32_t byteCount, void* data);
/// Stores a scan data element with this tag.
uint32_t KuIccSetScanData(HPROFILE profile, TAGTYPE tag, const void* data);

/* Transforms. */

/// The COLORTYPE of a data colour space signature; 0 for one without.
uint32_t KuIccMapTagToType(uint32_t colorSpace);
/// A transform from the source profile's colour space to the destination's
/// in a rendering intent (0 perceptual, 1 relative colorimetric, 2 saturation,
/// 3 absolute colorimetric). Needs the colour-matching module; release the
/// transform with KuIccDeleteTransform.
uint32_t KuIccCreateTransform(KuTransform** transform, HPROFILE source, HPROFILE destination,
                              uint32_t renderingIntent);
/// Releases a transform made by KuIccCreateTransform.
uint32_t KuIccDeleteTransform(KuTransform* transform);
/// Translates count colours in place through the transform.
uint32_t KuIccMatchColors(KuTransform* transform, uint32_t count, COLOR* colors);
/// Checks count colours against the destination's gamut; *outOfGamut: bit 31
/// set when some colour is out of gamut (read by KuIccIsOutOfGamut as colour 0).
uint32_t KuIccCheckColors(KuTransform* transform, uint32_t count, COLOR* colors, uint32_t* outOfGamut);
/// Whether colour index is marked in an out-of-gamut bit array: bit
/// 31 - (index mod 32) of word index / 32.
KaBool KuIccIsOutOfGamut(const uint32_t* words, uint32_t index);

/* ============================================================ profile directories and menus
 *
 * The colour directory where profiles live, the profiles there that pass a
 * filter, the default profile (which stands for the monitor's) and combo
 * boxes filled with profile names. */

/* What KuIccAppendProfileMenu lists: the three fixed entries asked for and one
 * profile search per filter in use (filterCount 0 to 3). */
typedef struct KuProfileSearchRecord {
  KaBool addNone;                 /* "None" first */
  KaBool addDefaultSystemProfile; /* "Default System Profile" next */
  KaBool addNonIccProfiles;       /* "Non-ICC Profiles ..." last */
  uint8_t unused;
  uint32_t filterCount;
  KuEnumTypeV2 filters[3];
} KuProfileSearchRecord;

TINTEX_STATIC_ASSERT(offsetof(KuProfileSearchRecord, addNonIccProfiles) == 2,
                     "KuProfileSearchRecord.addNonIccProfiles");
TINTEX_STATIC_ASSERT(offsetof(KuProfileSearchRecord, filterCount) == 4, "KuProfileSearchRecord.filterCount");
TINTEX_STATIC_ASSERT(offsetof(KuProfileSearchRecord, filters) == 8, "KuProfileSearchRecord.filters");
TINTEX_STATIC_ASSERT(sizeof(KuProfileSearchRecord) == 8 + 3 * sizeof(KuEnumTypeV2), "KuProfileSearchRecord size");
#if UINTPTR_MAX == 0xFFFFFFFFu
TINTEX_STATIC_ASSERT(sizeof(KuProfileSearchRecord) == 260, "KuProfileSearchRecord is 260 bytes on a 32-bit build");
#endif

/// machineName must be null. *size: in, the buffer's bytes; out, the
/// directory's bytes with its NUL (0 when the default profile's path names no
/// directory), or the room needed when the answer is 0 for want of room.
/// Nonzero on success.
int32_t PvGetColorDirectory(const char* machineName, char* buffer, uint32_t* size);
/// machineName must be null. Fills the buffer (*size bytes, not changed) with
/// the bare file names of the profiles that pass the filter, each with its NUL;
/// *count receives their number. Nonzero on success.
int32_t PvEnumColorProfiles(const char* machineName, ENUMTYPE* filter, uint8_t* buffer, uint32_t* size,
                            uint32_t* count);
/// A file location in the colour directory (an empty name gives the directory
/// itself): pProfileData is a 1,024-byte buffer from malloc, which the caller
/// releases with free; on failure it is null.
uint32_t KuIccCreateProfileLocation(const KoString* fileName, PROFILE* location);
/* The registry key of the default profile on the engine route (HKEY_CURRENT_USER); its
 * value has the same name and holds the profile's path. */
#define KU_DEFAULT_PROFILE_KEY "Software\\Vantor\\Prismo Application\\2.5\\Prismo\\Default Profile"

/// The default profile opened for reading.
uint32_t KuIccGetDefaultMonitorProfile(HPROFILE* profile);
/// The default profile's description; the name is made empty when a step fails.
uint32_t KuIccGetDefaultMonitorName(KoString* name);
/// Adds the entries to a combo box (CB_ADDSTRING); answers 0.
uint32_t KuIccAppendProfileMenu(void* comboBox, const KuProfileSearchRecord* record);
/* Search records of the host's menus; each answers 0. */
/// The search record of a gamut viewer's menu; answers 0.
uint32_t KuIccBuildGamutViewerSearchRecord(KuProfileSearchRecord* record);
/// The search record of a document's profile menu.
uint32_t KuIccBuildDocumentSearchRecord(KuProfileSearchRecord* record);
/// The search record of a profile viewer's menu.
uint32_t KuIccBuildProfileViewerSearchRecord(KuProfileSearchRecord* record);

#ifdef __cplusplus
}
#endif

#endif /* TINTEX_PROFILE_H */
