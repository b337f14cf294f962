// What the library's own users of transforms (the monitor model) need beyond
// the profile API.
#pragma once

#include "tintex/profile.h"

// Whether the transform was made by KuIccCreateTransform under an earlier
// binding of the colour-management modules and not yet deleted: it answers
// failure to every use, and deleting it only releases it.
bool KuIccTransformIsStale(const KuTransform* transform);
