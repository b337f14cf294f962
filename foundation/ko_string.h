// KoString: the foundation's owning byte string with explicit length and
// capacity. Hosts see the same class, so it is declared with the public
// foundation classes.
#pragma once

#include "tintex/foundation.h"
