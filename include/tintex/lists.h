/* Part of the Tintex colour API; include tintex/tintex.h. */
#ifndef TINTEX_LISTS_H
#define TINTEX_LISTS_H

#include "tintex/tintex.h"

#ifdef __cplusplus
extern "C" {
#endif

/* ---- simple entry points: one call per conversion, the illuminant chosen by a code
 * (1 A, 2 C, 3 D50, 4 D55, 5 D65, 6 D75, 7 E, 8 F2, 9 F7, 10 F11, 11 XenonArc);
 * all answer 0. */
/// XYZ of a reflectance spectrum under the illuminant with this code.
int32_t PwSpectrumToXYZ(const float* spectrum, float* xyz, int32_t illuminant);
/// The chromaticity x, y and the luminance Y of an XYZ triple.
int32_t PwXYZToxyY(const float* xyz, float* xyy);
/// CIELAB of an XYZ triple relative to the white of the illuminant with this code.
int32_t PwXYZToLab(const float* xyz, float* lab, int32_t illuminant);
/// CIELUV of an XYZ triple relative to the white of the illuminant with this code.
int32_t PwXYZToLuv(const float* xyz, float* luv, int32_t illuminant);
/// Monitor RGB (0 to 255) of an XYZ triple relative to the white of the illuminant
/// with this code.
int32_t PwXYZToRGB(const float* xyz, uint16_t* rgb, int32_t illuminant);
/// status: 1 Status M, 2 Status E, 3 Status A, any other Status T
int32_t PwSpectrumToDensity(const float* spectrum, float* densities, int32_t status);

/* ---- colour lists: a 924-byte header and n records in a block of global memory */
typedef void* KaListHandle;

enum { kKaListHeaderSize = 924, kKaListVersion = 4 };

/// A new colour list of count cleared records in a block of movable global memory;
/// null when it cannot be allocated. Release it with KaDisposeList.
KaListHandle KaCreateList(uint32_t count);
/// Frees a colour list; a null handle does nothing.
void KaDisposeList(KaListHandle list);
/// The number of records in the list; 0 when the block cannot be locked.
uint32_t KaGetListCount(KaListHandle list);
/// Copies record index of the list into color: 0xFF on success, 0 for an index
/// past the end, a list of another version or a block that cannot be locked.
/// The first argument is ignored.
KaBool KaGetListColor(uint32_t ignored, KaListHandle list, uint32_t index, VuDerev* color);
/// Copies color into record index of the list: 0xFF on success, 0 for an index
/// past the end, a list of another version or a block that cannot be locked.
/// The first argument is ignored.
KaBool KaSetListColor(uint32_t ignored, KaListHandle list, uint32_t index, const VuDerev* color);
/// Kept for hosts that call them: they do nothing and answer 0.
int32_t KaListGetHeader(void);
/// Kept for hosts that call it: does nothing and answers 0.
int32_t KaListSetHeader(void);

#ifdef __cplusplus
}
#endif

#endif /* TINTEX_LISTS_H */
