#include <gtest/gtest.h>

#include "host/host_harness.h"

namespace {

TEST(HostLoad, LoadsAndUnloadsTwiceInOneProcess) {
  host::Run({}, [](host::Library& library) {
    using EntryPoint = int(void*, uint32_t, void*);
    EXPECT_NE(library.Find<EntryPoint>("DllMain"), nullptr);
    library.Unload();
    ASSERT_TRUE(library.Load());
    EXPECT_NE(library.Find<EntryPoint>("DllMain"), nullptr);
    library.Unload();
    // Really gone: nothing in the library pins it in memory.
    EXPECT_EQ(dlopen(library.Path("libtintex.so").c_str(), RTLD_NOW | RTLD_NOLOAD), nullptr);
    EXPECT_EQ(library.Messages(), "");
  });
}

}  // namespace
