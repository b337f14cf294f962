// The real colour-matching module, loaded from the build directory, on the
// engine route: for tests of transforms against lcms2 and of edits made after
// a transform.
#pragma once

#include <gtest/gtest.h>

#include "platform/platform.h"
#include "platform/test_hooks.h"
#include "tintex/profile.h"

// Binds anew; check KuIccAvailable() afterwards.
inline void BindRealColourMatching() {
  platform::test::SetModuleDirectory(TINTEX_MODULE_DIR);
  static const platform::OsVersion kNt4{platform::kPlatformWin32NT, 4, 0};
  platform::test::SetReportedVersion(&kNt4);
  SupportsICC20(0);
  SupportsICC20(1);
}

inline void UnbindRealColourMatching() {
  SupportsICC20(0);
  platform::test::SetReportedVersion(nullptr);
  platform::test::SetModuleDirectory(nullptr);
}
