// Hosts written against the public headers alone, built as modules of their
// own and loaded after the library: one derives from KaSeparator, one catches
// the library's exceptions by type.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "host/host_harness.h"
#include "host/host_modules.h"
#include "tintex/tintex.h"

namespace {

// The library made global, as a host that links it sees it, and the host
// module loaded against it.
template <class Function>
Function* LoadHost(host::Library& library, const char* module, const char* entry) {
  void* global = dlopen(library.Path("libtintex.so").c_str(), RTLD_NOW | RTLD_NOLOAD | RTLD_GLOBAL);
  EXPECT_NE(global, nullptr) << dlerror();
  void* handle = dlopen(module, RTLD_NOW);
  EXPECT_NE(handle, nullptr) << dlerror();
  if (handle == nullptr) return nullptr;
  return reinterpret_cast<Function*>(dlsym(handle, entry));
}

TEST(HostModules, ADerivedClassOverridesASlotAndIsDestroyedThroughTheBase) {
  host::Run({}, [](host::Library& library) {
    ASSERT_TRUE(library.Find<uint8_t()>("KaInitFromPrefs")());
    DerivedHost* run = LoadHost<DerivedHost>(library, TINTEX_DERIVED_HOST, "TintexDerivedHost");
    ASSERT_NE(run, nullptr);
    DerivedHostReport report{};
    run(&report);
    EXPECT_EQ(report.cms, 42);
    EXPECT_EQ(report.infoCms, 42);
    EXPECT_EQ(report.channels, 4);
    EXPECT_STREQ(report.path, "host path");
    EXPECT_EQ(report.copyCms, 1);
    EXPECT_EQ(report.destroyedByHost, 1);
    EXPECT_EQ(report.destroyedByLibrary, 1);
  });
}

TEST(HostModules, ExceptionsAreCaughtByTypeAndRead) {
  host::Run({}, [](host::Library& library) {
    setenv("KU_COLOR", "/usr/share/color/icc", 1);
    ASSERT_TRUE(library.Find<uint8_t()>("KaInitFromPrefs")());
    CatchHost* run = LoadHost<CatchHost>(library, TINTEX_CATCH_HOST, "TintexCatchHost");
    ASSERT_NE(run, nullptr);
    CatchHostReport report{};
    const std::string missing = library.Path("missing.ps");
    run("Gray.icc", missing.c_str(), &report);
    EXPECT_EQ(report.syncCaughtAs, 1);
    EXPECT_EQ(report.syncNumber, 4);
    EXPECT_EQ(report.syncDetail, 0);
    EXPECT_EQ(report.syncSignature, 0x47524159u);  // "GRAY"
    EXPECT_STREQ(report.syncSubject, "Gray.icc");
    EXPECT_EQ(report.fileCaughtAs, 1);
    EXPECT_EQ(report.fileNumber, 3);
    EXPECT_EQ(std::string(report.fileName), missing);
    EXPECT_EQ(report.contextCaughtAs, 1);
    EXPECT_EQ(report.contextNumber, 3);
    EXPECT_FALSE(std::filesystem::exists(missing));
  });
}

}  // namespace
