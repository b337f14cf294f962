// Start-ups a hostile directory could break: deep paths, special files beside
// the library and as the registry store, endless and huge files, many filter
// files, illuminants without a usable white, byte-order marks, and the unload
// that must take the colour-matching module with it.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>
#include <string>

#include "host/data_texts.h"
#include "host/host_checks.h"
#include "host/host_harness.h"
#include "tintex/tintex.h"

namespace {

namespace fs = std::filesystem;

using host::Ini;

constexpr char kLoadFailure[] = "Tintex: the library could not be initialised: ";

using host::ReadFile;

void ExpectWhite(const KaContext* context, float x, float z) { host::ExpectWhite(context, x, 100.0f, z); }

TEST(HostSafeStartUp, ALibraryInADeepDirectoryFindsItsFiles) {
  host::Run({}, [](host::Library& library) {
    // 300 characters and more: beyond the 260 of a Windows path.
    std::string deep = library.directory();
    while (deep.size() < 300) deep += "/a-directory-of-forty-characters-or-so--";
    fs::create_directories(deep);
    fs::copy_file(library.Path("libtintex.so"), deep + "/libtintex.so");
    std::ofstream(deep + "/VUDEREV.INI") << Ini("illuminant=D50\n");
    host::Library deepLibrary(deep);
    ASSERT_TRUE(deepLibrary.Load());
    EXPECT_EQ(deepLibrary.Find<uint8_t()>("KaInitFromPrefs")(), 1);
    const KaContext* context = deepLibrary.Find<KaContext*()>("KaGetContext")();
    ASSERT_NE(context, nullptr);
    ExpectWhite(context, 96.422f, 82.521f);
    EXPECT_EQ(library.Messages().find(kLoadFailure), std::string::npos) << library.Messages();
  });
}

TEST(HostSafeStartUp, WithoutItsOwnPathTheLibraryRunsOnTheBuiltInDefaults) {
  host::Run({}, [](host::Library& library) {
    // A working directory deeper than the system's path limit: the library,
    // opened by a relative name, cannot learn its own path.
    ASSERT_EQ(chdir(library.directory().c_str()), 0);
    const std::string name(200, 'd');
    size_t depth = 0;
    for (; depth * (name.size() + 1) < 5000; ++depth) {
      ASSERT_EQ(mkdir(name.c_str(), 0755), 0);
      ASSERT_EQ(chdir(name.c_str()), 0);
    }
    fs::copy_file(library.Path("libtintex.so"), "libtintex.so");
    host::Library lost(".");
    ASSERT_TRUE(lost.Load());
    const std::string messages = library.Messages();
    EXPECT_NE(messages.find(std::string(kLoadFailure) + "the preferences path: "), std::string::npos) << messages;
    host::ExpectBuiltInDefaults(lost);
    EXPECT_EQ(lost.Find<uint8_t()>("KaInitFromPrefs")(), 0);
    lost.Unload();
    ASSERT_EQ(unlink("libtintex.so"), 0);
    for (; depth > 0; --depth) {
      ASSERT_EQ(chdir(".."), 0);
      ASSERT_EQ(rmdir(name.c_str()), 0);
    }
  });
}

TEST(HostSafeStartUp, SpecialFilesBesideTheLibraryAreNotWaitedOn) {
  host::Scenario scenario;
  scenario.files = {{"GOOD.CSF", host::Csf("GOOD", "Good")}, {"GOOD.CSI", host::Ciei("Good", host::Ramp(32))}};
  scenario.prepare = [](const std::string& directory) {
    for (const char* name : {"FIFO.CSI", "FIFO.CSF", "VUDEREV.INI", "registry.ini"}) {
      ASSERT_EQ(mkfifo((directory + "/" + name).c_str(), 0644), 0) << name;
    }
  };
  host::RunScenario(scenario, [](host::Library& library) {
    host::ExpectBuiltInDefaults(library);
    EXPECT_EQ(library.Find<uint16_t()>("KaQueryIlluminants")(), 3);
    EXPECT_EQ(library.Find<uint16_t()>("KaDensityGetFilterCount")(), 5);
    EXPECT_EQ(library.Find<uint8_t()>("KaInitFromPrefs")(), 1);
    // Each special file is named; none was replaced by a regular one.
    const std::string messages = library.Messages();
    for (const char* name : {"FIFO.CSF", "VUDEREV.INI"}) EXPECT_NE(messages.find(name), std::string::npos) << name;
    for (const char* name : {"FIFO.CSI", "FIFO.CSF", "VUDEREV.INI", "registry.ini"}) {
      struct stat status;
      ASSERT_EQ(lstat(library.Path(name).c_str(), &status), 0);
      EXPECT_TRUE(S_ISFIFO(status.st_mode)) << name;
    }
  });
}

TEST(HostSafeStartUp, ADanglingFilterLinkIsSkippedAndNotCreated) {
  host::Scenario scenario;
  scenario.files = {{"GOOD.CSF", host::Csf("GOOD", "Good")}};
  scenario.prepare = [](const std::string& directory) {
    fs::create_symlink(directory + "/nowhere.txt", directory + "/X.CSF");
  };
  host::RunScenario(scenario, [](host::Library& library) {
    EXPECT_FALSE(fs::exists(library.Path("nowhere.txt")));
    EXPECT_EQ(library.Find<uint16_t()>("KaDensityGetFilterCount")(), 5);
    EXPECT_NE(library.Messages().find("X.CSF"), std::string::npos) << library.Messages();
  });
}

// An endless preferences file and a filter file of 3 GB: neither is read, so
// the library loads even with 1 GiB of address space.
TEST(HostSafeStartUp, EndlessAndHugeFilesAreRefusedUnderAMemoryLimit) {
  host::Scenario scenario;
  scenario.prepare = [](const std::string& directory) {
    fs::create_symlink("/dev/zero", directory + "/VUDEREV.INI");
    const std::string huge = directory + "/HUGE.CSF";
    std::ofstream(huge) << host::Csf("HUGE", "Huge");
    fs::resize_file(huge, uint64_t{3} << 30);
  };
#if defined(__SANITIZE_ADDRESS__)
  // The sanitizer's shadow memory needs more address space than any limit leaves.
#elif defined(__has_feature)
#if !__has_feature(address_sanitizer)
  scenario.addressSpaceLimit = size_t{1} << 30;
#endif
#else
  scenario.addressSpaceLimit = size_t{1} << 30;
#endif
  host::RunScenario(scenario, [](host::Library& library) {
    host::ExpectBuiltInDefaults(library);
    EXPECT_EQ(library.Find<uint8_t()>("KaInitFromPrefs")(), 1);
    EXPECT_EQ(library.Find<uint16_t()>("KaDensityGetFilterCount")(), 4);
    const std::string messages = library.Messages();
    EXPECT_NE(messages.find("HUGE.CSF' is larger than 16 MiB"), std::string::npos) << messages;
    EXPECT_NE(messages.find("VUDEREV.INI' is not a regular file"), std::string::npos) << messages;
  });
}

TEST(HostSafeStartUp, AThousandFilterFiles) {
  std::vector<host::File> files;
  for (int i = 0; i < 1000; ++i) {
    char tag[5];
    std::snprintf(tag, sizeof tag, "F%03d", i);
    files.push_back({std::string(tag) + ".CSF", host::Csf(tag, std::string("Filter ") + tag)});
  }
  // Under a UTF-8 collation locale, which the child inherits; the test's own
  // locale setting comes back afterwards.
  const char* previous = std::getenv("LANG");
  const std::string saved = previous != nullptr ? previous : "";
  setenv("LANG", "C.UTF-8", 1);
  host::Scenario scenario;
  scenario.files = files;
  host::RunScenario(scenario, [](host::Library& library) {
    EXPECT_EQ(library.Find<uint16_t()>("KaDensityGetFilterCount")(), 1004);
    EXPECT_EQ(library.Find<uint32_t(const char*)>("KaDensityNameToTag")("Filter F999"), 0x46393939u);
  });
  if (previous != nullptr) {
    setenv("LANG", saved.c_str(), 1);
  } else {
    unsetenv("LANG");
  }
}

// Power only from 630 nm on: z-bar sees nothing, so the white has Z = 0.
std::vector<double> RedOnly() {
  std::vector<double> samples(32, 0.0);
  for (int i = 24; i < 32; ++i) samples[i] = 100.0;
  return samples;
}

TEST(HostSafeStartUp, IlluminantsWithoutAUsableWhiteAreRefused) {
  host::Run({{"RED.CSI", host::Ciei("Red", RedOnly())}, {"VUDEREV.INI", Ini("illuminant=RED\n")}},
            [](host::Library& library) {
              EXPECT_EQ(library.Find<uint16_t()>("KaQueryIlluminants")(), 2);
              EXPECT_NE(library.Messages().find("RED.CSI"), std::string::npos) << library.Messages();
              host::ExpectBuiltInDefaults(library);

              auto setCoeffs = library.Find<KaBool(const VuDerev*)>("KaSetIlluminantCoeffs");
              const KaContext* context = library.Find<KaContext*()>("KaGetContext")();
              const float inf = std::numeric_limits<float>::infinity();
              const float nan = std::numeric_limits<float>::quiet_NaN();
              const std::vector<double> red = RedOnly();
              struct Case {
                const char* name;
                int sample;
                float value;
              } cases[] = {{"red only", -1, 0}, {"NaN", 5, nan}, {"infinite", 5, inf}, {"-3.4e38", 12, -3.4e38f}};
              for (const Case& c : cases) {
                SCOPED_TRACE(c.name);
                VuDerev record{};
                for (int i = 0; i < 32; ++i) record.spectrum[i] = c.sample < 0 ? static_cast<float>(red[i]) : 1.0f;
                if (c.sample >= 0) record.spectrum[c.sample] = c.value;
                EXPECT_EQ(setCoeffs(&record), 0);
                ExpectWhite(context, 95.02414f, 108.73967f);
              }
            });
}

TEST(HostSafeStartUp, AByteOrderMarkIsSkipped) {
  const std::string bom = "\xEF\xBB\xBF";
  host::Run({{"VUDEREV.INI", bom + Ini("illuminant=D50\n")},
             {"BOM.CSI", bom + host::Ciei("Marked", host::Ramp(32))},
             {"BOM.CSF", bom + host::Csf("MARK", "Marked")}},
            [&bom](host::Library& library) {
              ExpectWhite(library.Find<KaContext*()>("KaGetContext")(), 96.422f, 82.521f);
              EXPECT_EQ(library.Find<uint16_t()>("KaQueryIlluminants")(), 3);
              EXPECT_EQ(library.Find<uint16_t()>("KaDensityGetFilterCount")(), 5);
              library.Find<void(uint16_t)>("KaSetDeltaESpace")(3);
              const std::string written = ReadFile(library.Path("VUDEREV.INI"));
              EXPECT_EQ(written, bom + Ini("illuminant=D50\ndeltaespace=CMC\n"));
            });
}

bool MapsMention(const std::string& text) {
  return ReadFile("/proc/self/maps").find(text) != std::string::npos;
}

TEST(HostSafeStartUp, UnloadingTheLibraryUnloadsTheColourMatchingModule) {
  host::Run({}, [](host::Library& library) {
    const std::string module = library.Path("libkucmm.so");
    ASSERT_TRUE(MapsMention(module)) << "bound at start-up";
    for (int i = 0; i < 3; ++i) {
      library.Unload();
      EXPECT_FALSE(MapsMention(module)) << "after unload " << i;
      EXPECT_FALSE(MapsMention(library.Path("libtintex.so")));
      ASSERT_TRUE(library.Load());
      EXPECT_TRUE(MapsMention(module));
    }
  });
}

}  // namespace
