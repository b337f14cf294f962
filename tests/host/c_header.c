/* The public header compiles as C; the layout seen from C is the same. */
#include <stddef.h>

#include "tintex/tintex.h"

size_t TintexCRecordSize(void) { return sizeof(VuDerev); }
size_t TintexCContextSize(void) { return sizeof(KaContext); }
size_t TintexCContextHandlesOffset(void) { return offsetof(KaContext, monitorProfile); }
size_t TintexCProfileHeaderSize(void) { return sizeof(PROFILEHEADER); }
size_t TintexCSearchRecordSize(void) { return sizeof(KuProfileSearchRecord); }
