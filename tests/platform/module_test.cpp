/*
 * Checks how modules are named and loaded on top of the dynamic loader. ModulePath covers file
 * names, with a test directory that can stand in for the place of the library. ModuleLoading
 * points that directory at an empty temporary one, copies a probe library into it when a test
 * needs it, and loads it under Windows-style names. Both fixtures reset the directory in TearDown,
 * because it is shared state that would otherwise leak into later tests.
 */
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <climits>
#include <filesystem>
#include <string>

#include "platform/platform.h"
#include "platform/test_hooks.h"
#include "platform/test_support.h"

namespace {

using namespace platform;
using platform_test::TempDir;

// readlink writes no terminator, so the string is built from the returned length; a failure gives
// an empty string.
std::string Executable() {
  char path[PATH_MAX];
  const ssize_t length = readlink("/proc/self/exe", path, sizeof path);
  return length > 0 ? std::string(path, static_cast<size_t>(length)) : "";
}

// Also checks on the way that the returned count equals the length of the text without its
// terminator.
std::string FileName(ModuleHandle module) {
  char buffer[kMaxPath * 4];
  const uint32_t count = ModuleFileName(module, buffer, sizeof buffer);
  EXPECT_EQ(count, std::string(buffer).size());
  return buffer;
}

// Test hooks are restored even when an expectation fails.
class ModulePath : public ::testing::Test {
 protected:
  void TearDown() override { test::SetModuleDirectory(nullptr); }
};

TEST_F(ModulePath, NullModuleNamesTheExecutable) { EXPECT_EQ(FileName(nullptr), Executable()); }

TEST_F(ModulePath, ThisModuleIsTheFileHoldingThePlatformCode) {
  ASSERT_NE(ThisModule(), nullptr);
  // Repeated calls must give the same handle, so callers can compare it.
  EXPECT_EQ(ThisModule(), ThisModule());
  // The test binary links the static core, so the code lives in the executable.
  const std::string path = FileName(ThisModule());
  EXPECT_EQ(path, Executable());
  EXPECT_EQ(path.front(), '/');
}

TEST_F(ModulePath, TestDirectoryStandsInForTheLibrarysDirectory) {
  test::SetModuleDirectory("/opt/hosts/colour");
  EXPECT_EQ(FileName(ThisModule()), "/opt/hosts/colour/libtintex.so");
  EXPECT_EQ(FileName(nullptr), Executable());
  test::SetModuleDirectory(nullptr);
  EXPECT_EQ(FileName(ThisModule()), Executable());
}

TEST_F(ModulePath, MessagesNameTheFileAndThePlacesLoadingLooksIn) {
  // The extension is dropped, the name put in lower case and wrapped in "lib" and ".so":
  // "MSCMS.DLL" becomes "libmscms.so".
  EXPECT_EQ(LibraryFileName("kucmm.dll"), "libkucmm.so");
  EXPECT_EQ(LibraryFileName("MSCMS.DLL"), "libmscms.so");
  EXPECT_EQ(LibraryFileName(nullptr), "");
  test::SetModuleDirectory("/opt/hosts/colour");
  EXPECT_EQ(LibrarySearchPlaces(), "the directory of libtintex.so (/opt/hosts/colour) or the library search path");
}

TEST_F(ModulePath, TooSmallBuffersAndUnknownModulesAnswerZero) {
  test::SetModuleDirectory("/opt");
  const std::string path = "/opt/libtintex.so";
  char buffer[64] = "unchanged";
  // The path has 17 characters. Size 17 leaves no room for the terminator and answers 0 instead of
  // cutting the path; size 18 is just enough.
  EXPECT_EQ(ModuleFileName(ThisModule(), buffer, static_cast<uint32_t>(path.size())), 0u);
  EXPECT_EQ(ModuleFileName(ThisModule(), buffer, static_cast<uint32_t>(path.size() + 1)), path.size());
  EXPECT_EQ(buffer, path);
  EXPECT_EQ(ModuleFileName(ThisModule(), nullptr, 64), 0u);
  EXPECT_EQ(ModuleFileName(ThisModule(), buffer, 0), 0u);
  int local = 0;
  // The address of a local variable is no module handle, so there is no name to give.
  EXPECT_EQ(ModuleFileName(&local, buffer, sizeof buffer), 0u);
}

class ModuleLoading : public ::testing::Test {
 protected:
  void SetUp() override { test::SetModuleDirectory(dir_.path().c_str()); }
  void TearDown() override { test::SetModuleDirectory(nullptr); }

  // Not part of SetUp, since other tests rely on the directory holding no probe.
  void InstallProbe() {
    std::filesystem::copy_file(TINTEX_PROBE_LIBRARY, dir_.File("libplatformprobe.so"));
  }

  TempDir dir_;
};

using ProbeFunction = int();

TEST_F(ModuleLoading, DllNameLoadsTheSharedObjectFromTheLibrarysDirectory) {
  InstallProbe();
  const LibraryHandle library = LoadLibrary("PlatformProbe.dll");
  ASSERT_NE(library, nullptr);
  void* symbol = GetProcAddress(library, "PlatformProbeAnswer");
  ASSERT_NE(symbol, nullptr);
  EXPECT_EQ(reinterpret_cast<ProbeFunction*>(symbol)(), 42);
  Dl_info info;
  // dladdr names the file that a symbol was loaded from. This shows that the copy in the temporary
  // directory was used and not some other probe on the search path.
  ASSERT_NE(dladdr(symbol, &info), 0);
  EXPECT_EQ(std::string(info.dli_fname), dir_.File("libplatformprobe.so"));
  EXPECT_EQ(GetProcAddress(library, "NoSuchFunction"), nullptr);
  EXPECT_TRUE(FreeLibrary(library));
}

TEST_F(ModuleLoading, UpperCaseExtensionAndPlainNames) {
  InstallProbe();
  // Three spellings of one library: an upper-case DLL name that is translated, a shared object
  // name used as it is, and a full path that needs no search.
  const LibraryHandle upper = LoadLibrary("PLATFORMPROBE.DLL");
  EXPECT_NE(upper, nullptr);
  const LibraryHandle plain = LoadLibrary("libplatformprobe.so");
  EXPECT_NE(plain, nullptr);
  const LibraryHandle path = LoadLibrary(TINTEX_PROBE_LIBRARY);
  EXPECT_NE(path, nullptr);
  // Null entries are passed over, so one failed load does not keep the others from being released.
  for (LibraryHandle library : {upper, plain, path}) {
    if (library != nullptr) {
      EXPECT_TRUE(FreeLibrary(library));
    }
  }
}

TEST_F(ModuleLoading, FallsBackToTheNormalSearchPath) {
  // The temporary directory is empty, so this can only be found by the system loader's own search.
  const LibraryHandle library = LoadLibrary("libc.so.6");
  ASSERT_NE(library, nullptr);
  EXPECT_NE(GetProcAddress(library, "strlen"), nullptr);
  EXPECT_TRUE(FreeLibrary(library));
}

TEST_F(ModuleLoading, MissingModulesAndNullHandlesFail) {
  EXPECT_EQ(LoadLibrary("PlatformProbe.dll"), nullptr);  // not in this directory, not on the path
  EXPECT_EQ(LoadLibrary("kucmm-absent.dll"), nullptr);
  EXPECT_EQ(LoadLibrary(nullptr), nullptr);
  EXPECT_EQ(LoadLibrary(""), nullptr);
  EXPECT_EQ(GetProcAddress(nullptr, "strlen"), nullptr);
  EXPECT_FALSE(FreeLibrary(nullptr));
}

}  // namespace
