// The real colour-matching module for the benchmarks: loaded from the build
// directory, on the engine route.
#pragma once

#include "platform/platform.h"
#include "platform/test_hooks.h"
#include "tintex/tintex.h"

// Binds the module once; false when it cannot be loaded.
inline bool BindModule() {
  static const bool bound = [] {
    platform::test::SetModuleDirectory(TINTEX_MODULE_DIR);
    const platform::OsVersion nt4{platform::kPlatformWin32NT, 4, 0};
    platform::test::SetReportedVersion(&nt4);
    SupportsICC20(0);
    SupportsICC20(1);
    return KuIccAvailable() != 0;
  }();
  return bound;
}
