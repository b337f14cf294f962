/*
 * Prepares and removes the surroundings of the profile separator tests. SetUp fills a temporary
 * colour directory, points KU_COLOR at it and then binds the modules; TearDown switches the
 * binding off, clears the hooks and deletes the directory before the base fixture ends.
 */
#include "separation/color_sync_fixture.h"

#include <cstdlib>
#include <fstream>

#include "platform/platform.h"
#include "platform/test_hooks.h"

namespace fs = std::filesystem;

void ColorSyncTest::SetUp() {
  DefaultMonitorTest::SetUp();
  char pattern[] = "/tmp/tintex-colorsync-XXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  dir_ = pattern;
  colorDir_ = dir_ / "color";
  fs::create_directories(colorDir_);
  for (const char* name : {"FOGRA39L_gamt.icc", "default_cmyk_gamt.icc", "RGB_printer.icc", "MCH6_printer.icc"}) {
    fs::copy_file(kFixtureProfiles + "/" + name, colorDir_ / name);
  }
  fs::copy_file(kGhostscriptCMYK, colorDir_ / "default_cmyk.icc");
  fs::copy_file(kGrayProfile, colorDir_ / "Gray.icc");
  std::ofstream(colorDir_ / "notes.txt") << "not a profile\n";
  setenv("KU_COLOR", colorDir_.c_str(), 1);
  unsetenv("KU_COLOUR");
  Rebind(true);
  ASSERT_TRUE(KuIccAvailable()) << "libkucmm.so in " << TINTEX_MODULE_DIR;
}

void ColorSyncTest::TearDown() {
  SupportsICC20(0);
  platform::test::SetReportedVersion(nullptr);
  platform::test::SetModuleDirectory(nullptr);
  unsetenv("KU_COLOR");
  fs::remove_all(dir_);
  DefaultMonitorTest::TearDown();
}

void ColorSyncTest::Rebind(bool withModule) {
  // The module directory and reported version change between switching off and on, so the new
  // binding is made under the new settings.
  SupportsICC20(0);
  // Without the module the search goes to dir_, which contains no library.
  platform::test::SetModuleDirectory(withModule ? TINTEX_MODULE_DIR : dir_.c_str());
  const platform::OsVersion nt4{platform::kPlatformWin32NT, 4, 0};
  platform::test::SetReportedVersion(&nt4);
  SupportsICC20(1);
}
