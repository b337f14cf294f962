/* Part of the Tintex colour API; include tintex/tintex.h. */
#ifndef TINTEX_DIFFERENCE_H
#define TINTEX_DIFFERENCE_H

#include "tintex/tintex.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Codes of the colour-difference spaces. */
enum {
  kKaDeltaECMC = 3, /* CMC 2:1 */
  kKaDeltaELab = 7, /* CIE 1976 ΔE*ab, the default */
  kKaDeltaELuv = 9  /* CIE 1976 ΔE*uv */
};

/// The difference in the context's space; standard first (CMC is not symmetric).
double KaDeltaE(const VuDerev* standard, const VuDerev* sample);
/// The code of the context's colour-difference space (kKaDeltaECMC, kKaDeltaELab
/// or kKaDeltaELuv).
uint16_t KaGetDeltaESpace(void);
/// Stores any code; a change is remembered in the preferences.
void KaSetDeltaESpace(uint16_t code);

#ifdef __cplusplus
}
#endif

#endif /* TINTEX_DIFFERENCE_H */
