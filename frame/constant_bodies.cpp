// Exported entries whose whole behaviour is a constant share one body, as the
// export table binds them.
#include "tintex/tintex.h"

extern "C" {

int32_t KaAnswerFalse(void) { return 0; }

int32_t KaListGetHeader(void) __attribute__((alias("KaAnswerFalse")));
int32_t KaListSetHeader(void) __attribute__((alias("KaAnswerFalse")));

}  // extern "C"
