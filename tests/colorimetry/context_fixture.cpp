#include "colorimetry/context_fixture.h"

#include <cstdlib>
#include <string>

#include "colorimetry/colorimetry.h"
#include "platform/test_hooks.h"

namespace {

// The illuminant table is process-wide: it is built once, from an empty directory.
void LoadIlluminantsOnce() {
  static const bool loaded = [] {
    static char directory[] = "/tmp/tintex-colorimetry-XXXXXX";
    if (mkdtemp(directory) == nullptr) return false;
    platform::test::SetModuleDirectory(directory);
    const bool ok = KaLoadIlluminants();
    platform::test::SetModuleDirectory(nullptr);
    return ok;
  }();
  ASSERT_TRUE(loaded);
}

}  // namespace

void ContextTest::SetUp() {
  LoadIlluminantsOnce();
  KaSetContext(&context);
  ASSERT_EQ(KaGetContext(), &context);
  ASSERT_TRUE(KaLoadObserver("CIE1931"));
  ASSERT_TRUE(KaSelectIlluminant("D65"));
}

void ContextTest::TearDown() { KaSetContext(nullptr); }
