// What the directory, enumeration and menu files share: the engine route's
// default profile and the enumeration's filter test.
#pragma once

#include <cstdint>

#include "icc/binding.h"
#include "tintex/profile.h"

// The default profile's path from the registry (a null buffer asks for the
// size). When it is missing, the user is warned at most once per 30 seconds,
// and only inside the host program that the warning names.
BOOL KuEngineGetStandardProfile(char* buffer, uint32_t* size);

// Tick count of the last time the warning was considered; 0 at start.
extern uint32_t gKuLastDefaultProfileWarning;

// Every field that the filter names matches the header's.
bool KuProfilePassesFilter(const ENUMTYPE& filter, const PROFILEHEADER& header);
