// A platform of ICM 2.0 whose mscms.dll cannot be loaded (Wine's default
// version, the module disabled by ctest's WINEDLLOVERRIDES): the library
// reports it in a message box, which fails at once without a display, and
// works on the engine route with kucmm.dll.
#include <gtest/gtest.h>

#include <string>

#include "library.h"
#include "tintex/tintex.h"

namespace {

constexpr char kSystemSrgb[] = "C:\\windows\\system32\\spool\\drivers\\color\\srgb color space profile.icm";

TEST(WindowsWithoutMscms, TheEngineRouteServesTheProfilesAndTransforms) {
  Library library({});
  ASSERT_TRUE(library.loaded());
  EXPECT_EQ(TINTEX_ENTRY(library, SupportsICC20)(1), 0);
  EXPECT_EQ(TINTEX_ENTRY(library, SupportsKuCMM)(), 1);
  std::string path = kSystemSrgb;
  PROFILE location{kKuProfileFile, path.data(), static_cast<uint32_t>(path.size() + 1)};
  HPROFILE srgb = nullptr;
  ASSERT_EQ(TINTEX_ENTRY(library, KuIccOpenProfile)(&srgb, &location, 2), 0u);
  KuTransform* transform = nullptr;
  ASSERT_EQ(TINTEX_ENTRY(library, KuIccCreateTransform)(&transform, srgb, srgb, 0), 0u);
  // A handle of kucmm.dll, which the engine route takes from 256 up.
  EXPECT_GE(reinterpret_cast<uintptr_t>(transform->transform), 256u);
  EXPECT_EQ(TINTEX_ENTRY(library, KuIccDeleteTransform)(transform), 0u);
  EXPECT_EQ(TINTEX_ENTRY(library, KuIccCloseProfile)(srgb), 0u);
}

}  // namespace
