// The current context and its use count, and the context initialisation that
// start-up and KaInitFromPrefs run.
#pragma once

#include <cstdint>

#include "tintex/tintex.h"

int32_t KaContextUseCount();

// The library's own context, zero-filled at load.
KaContext* KaDefaultContext();

// Initialises the current context; true when observer and illuminant are loaded.
bool KaInitContext(const char* illuminantTag, const char* observerName, uint16_t deltaESpace,
                   bool builtInFiltersOnly);
