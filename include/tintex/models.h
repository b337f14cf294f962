/* Part of the Tintex colour API; include tintex/tintex.h. */
#ifndef TINTEX_MODELS_H
#define TINTEX_MODELS_H

#include "tintex/tintex.h"

#ifdef __cplusplus
extern "C" {
#endif

#ifdef __cplusplus
}
#endif

#endif /* TINTEX_MODELS_H */
