#include "tintex/tintex.h"

// PLACEHOLDER until the profile services land: colour matching is never available.
extern "C" KaBool KuIccAvailable(void) { return 0; }
