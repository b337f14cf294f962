/* Part of the Tintex colour API; include tintex/tintex.h.
 *
 * Densitometry: the registered density filter sets (the built-in Status T, M,
 * E and A first, then the CSF filter files beside the library and the filters
 * a host adds), their description, and densities of reflectance spectra. */
#ifndef TINTEX_DENSITY_H
#define TINTEX_DENSITY_H

#include "tintex/tintex.h"

#ifdef __cplusplus
extern "C" {
#endif

/* A registered filter set; the library owns it until KaShutdown. */
typedef struct KaDensityFilter KaDensityFilter;

/* What KaDensityGetContextInfo reports of a filter. The texts belong to the
 * library and stay valid until KaShutdown; an empty text is the library's
 * shared empty text, never null. */
typedef struct KaDensityContextInfo {
  uint32_t size;                  /* set by the caller to sizeof(KaDensityContextInfo) */
  uint32_t tag;                   /* four-character code, first character most significant */
  const char* name;
  const char* longName;
  uint16_t channelCount;
  uint16_t itemCount;             /* always 32 */
  const char* channelTitles[8];   /* slots from channelCount on are left as they were */
  const char* channelFormats[8];  /* number patterns such as "#0.00" */
  const char* channelNames[8];
  uint32_t modeTag;
  uint32_t modeType;
  const char* modeName;
  uint16_t rangeTable[32];        /* zeros when the filter has none */
  int16_t singleItem;             /* -1, or the index of the only non-zero range entry */
  int16_t flags;
} KaDensityContextInfo;

/* Pointers are native; the 32-bit layout is the one the record was made for. */
#if UINTPTR_MAX == 0xFFFFFFFFu
TINTEX_STATIC_ASSERT(sizeof(KaDensityContextInfo) == 196, "KaDensityContextInfo is 196 bytes");
TINTEX_STATIC_ASSERT(offsetof(KaDensityContextInfo, channelTitles) == 20, "KaDensityContextInfo.channelTitles");
TINTEX_STATIC_ASSERT(offsetof(KaDensityContextInfo, modeTag) == 116, "KaDensityContextInfo.modeTag");
TINTEX_STATIC_ASSERT(offsetof(KaDensityContextInfo, rangeTable) == 128, "KaDensityContextInfo.rangeTable");
TINTEX_STATIC_ASSERT(offsetof(KaDensityContextInfo, flags) == 194, "KaDensityContextInfo.flags");
#endif

/// Parses a filter in the DNRS text form from length bytes (no NUL needed; a
/// NUL byte ends the text) and registers it unless its tag, name, mode tag or
/// mode name is taken. 0xFF when the text parsed, a dropped duplicate included;
/// 0 for a text that does not parse, a negative length, a full registry or no
/// registry.
KaBool KaDensityAddFilter(const char* text, int32_t length);
/// The number of registered filter sets.
uint16_t KaDensityGetFilterCount(void);
/// In registration order; null when the index is not below the count.
const KaDensityFilter* KaDensityGetFilter(uint16_t index);
/// The first filter that matches, or null. Names compare under the user's
/// locale with case respected. The mode lookups see only filters with a mode.
const KaDensityFilter* KaDensityFindFilterByTag(uint32_t tag);
/// The first filter with this name, or null.
const KaDensityFilter* KaDensityFindFilterByName(const char* name);
/// The first filter with this mode tag, or null.
const KaDensityFilter* KaDensityFindFilterByModeTag(uint32_t modeTag);
/// The first filter with this mode name, or null.
const KaDensityFilter* KaDensityFindFilterByModeName(const char* modeName);
/// The tag of the filter found by name, or 0.
uint32_t KaDensityNameToTag(const char* name);
/// The name of the filter with the tag, or null.
const char* KaDensityTagToName(uint32_t tag);

/// The number of channels of the filter; 0 for a null filter.
uint16_t KaDensityCountChannels(const KaDensityFilter* filter);
/// Whether the filter has a range table: all bits set when it has, 0 otherwise.
uint32_t KaDensityHasRangeTable(const KaDensityFilter* filter);
/// Describes the filter in info, whose size the caller sets: 0xFF with the record
/// filled; 0, writing nothing, for a null filter or a size other than
/// sizeof(KaDensityContextInfo).
KaBool KaDensityGetContextInfo(const KaDensityFilter* filter, KaDensityContextInfo* info);

/// The weighted mean of the 32 samples in a channel; 0 for a null filter or a
/// channel whose weights add up to 0, -1 for a channel the filter lacks.
float KaDensityGetReflectance(const KaDensityFilter* filter, const float* spectrum, uint16_t channel);
/// The density of a reflectance, -log10(r); 6 for a reflectance of 0 (or not a number).
float KaDensityReflectanceToDensity(float reflectance);
/// The reflectance of a density, 10 to the power -d.
float KaDensityToReflectance(float density);

#ifdef __cplusplus
}
#endif

#endif /* TINTEX_DENSITY_H */
