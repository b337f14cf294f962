// Preference writes that respect the file: symlinks followed, links, mode and
// owner kept, read-only files never replaced, failures reported; and the
// user's own copy where the library's directory is closed to the user.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "host/data_texts.h"
#include "host/host_checks.h"
#include "host/host_harness.h"

namespace {

namespace fs = std::filesystem;

using host::Ini;

constexpr uid_t kNobody = 65534;
constexpr char kUserCopy[] = "config/tintex/VUDEREV.INI";

using host::ReadFile;

struct Preferences {
  explicit Preferences(host::Library& library)
      : set(library.Find<void(uint16_t)>("KaSetDeltaESpace")), get(library.Find<uint16_t()>("KaGetDeltaESpace")) {}
  void (*set)(uint16_t);
  uint16_t (*get)();
};

bool Mentions(const std::string& messages, const std::string& path) {
  return messages.find("Tintex: Could not write to file '" + path + "'") != std::string::npos;
}

TEST(HostPreferenceWrites, ASymlinkedFileIsWrittenThroughTheLink) {
  host::Scenario scenario;
  scenario.files = {{"settings/real.ini", Ini("illuminant=D50\n")}};
  scenario.prepare = [](const std::string& directory) {
    fs::create_symlink("settings/real.ini", directory + "/VUDEREV.INI");
  };
  host::RunScenario(scenario, [](host::Library& library) {
    Preferences(library).set(9);
    EXPECT_TRUE(fs::is_symlink(library.Path("VUDEREV.INI")));
    EXPECT_EQ(ReadFile(library.Path("settings/real.ini")), Ini("illuminant=D50\ndeltaespace=Luv\n"));
  });
}

TEST(HostPreferenceWrites, AHardLinkedFileKeepsItsLinksModeAndOwner) {
  host::Scenario scenario;
  scenario.files = {{"VUDEREV.INI", Ini("")}};
  scenario.prepare = [](const std::string& directory) {
    fs::create_hard_link(directory + "/VUDEREV.INI", directory + "/other.ini");
  };
  host::RunScenario(scenario, [](host::Library& library) {
    Preferences(library).set(3);
    EXPECT_EQ(ReadFile(library.Path("other.ini")), Ini("deltaespace=CMC\n"));
    EXPECT_EQ(fs::hard_link_count(library.Path("VUDEREV.INI")), 2u);
  });
  // Mode and owner of a file with one link, replaced through a temporary file.
  scenario.files = {{"VUDEREV.INI", Ini("")}};
  scenario.prepare = [](const std::string& directory) {
    const std::string path = directory + "/VUDEREV.INI";
    ASSERT_EQ(chmod(path.c_str(), 0640), 0);
    if (geteuid() == 0) {
      ASSERT_EQ(chown(path.c_str(), kNobody, kNobody), 0);
    }
  };
  host::RunScenario(scenario, [](host::Library& library) {
    const uid_t owner = geteuid() == 0 ? kNobody : geteuid();
    Preferences(library).set(3);
    struct stat status;
    ASSERT_EQ(stat(library.Path("VUDEREV.INI").c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 07777, 0640u);
    EXPECT_EQ(status.st_uid, owner);
    EXPECT_EQ(ReadFile(library.Path("VUDEREV.INI")), Ini("deltaespace=CMC\n"));
  });
}

TEST(HostPreferenceWrites, AReadOnlyFileIsNeverReplaced) {
  host::Scenario scenario;
  scenario.files = {{"VUDEREV.INI", Ini("deltaespace=Luv\n")}};
  scenario.prepare = [](const std::string& directory) {
    ASSERT_EQ(chmod((directory + "/VUDEREV.INI").c_str(), 0444), 0);
  };
  host::RunScenario(scenario, [](host::Library& library) {
    Preferences preferences(library);
    ASSERT_EQ(preferences.get(), 9);
    preferences.set(3);
    EXPECT_EQ(preferences.get(), 3);  // the context still changes
    EXPECT_EQ(ReadFile(library.Path("VUDEREV.INI")), Ini("deltaespace=Luv\n"));
    EXPECT_TRUE(Mentions(library.Messages(), library.Path("VUDEREV.INI"))) << library.Messages();
    EXPECT_FALSE(fs::exists(library.Path(kUserCopy))) << "a file beside a writable library is not virtualised";
  });
}

// The three cases of a library directory the user cannot write.
host::Scenario ClosedLibraryDirectory(std::vector<host::File> files, mode_t userCopyMode = 0) {
  host::Scenario scenario;
  scenario.files = std::move(files);
  scenario.plainUser = true;
  scenario.prepare = [userCopyMode](const std::string& directory) {
    fs::create_directories(directory + "/config");
    if (geteuid() == 0) {
      ASSERT_EQ(chown((directory + "/config").c_str(), kNobody, kNobody), 0);
    }
    if (userCopyMode != 0) {
      ASSERT_EQ(chmod((directory + "/" + kUserCopy).c_str(), userCopyMode), 0);
    }
    ASSERT_EQ(chmod(directory.c_str(), 0555), 0);
  };
  return scenario;
}

TEST(HostPreferenceWrites, AClosedLibraryDirectoryWritesAUserCopy) {
  const std::string beside = "; shared settings\n[general]\nilluminant=D50\n";
  host::RunScenario(ClosedLibraryDirectory({{"VUDEREV.INI", beside}}), [&beside](host::Library& library) {
    Preferences(library).set(9);
    EXPECT_EQ(ReadFile(library.Path("VUDEREV.INI")), beside);
    EXPECT_EQ(ReadFile(library.Path(kUserCopy)), beside + "deltaespace=Luv\n");
    EXPECT_EQ(library.Messages(), "");
    library.Unload();
    ASSERT_TRUE(library.Load());
    EXPECT_EQ(Preferences(library).get(), 9);
  });
  // No file beside the library at all.
  host::RunScenario(ClosedLibraryDirectory({}), [](host::Library& library) {
    Preferences(library).set(3);
    EXPECT_FALSE(fs::exists(library.Path("VUDEREV.INI")));
    EXPECT_EQ(ReadFile(library.Path(kUserCopy)), Ini("deltaespace=CMC\n"));
  });
}

TEST(HostPreferenceWrites, TheUserCopyIsReadFirstAndWritten) {
  host::RunScenario(
      ClosedLibraryDirectory({{"VUDEREV.INI", Ini("deltaespace=CMC\n")}, {kUserCopy, Ini("deltaespace=Luv\n")}}),
      [](host::Library& library) {
        Preferences preferences(library);
        EXPECT_EQ(preferences.get(), 9);
        preferences.set(7);
        EXPECT_EQ(ReadFile(library.Path(kUserCopy)), Ini("deltaespace=Lab\n"));
        EXPECT_EQ(ReadFile(library.Path("VUDEREV.INI")), Ini("deltaespace=CMC\n"));
      });
}

TEST(HostPreferenceWrites, AReadOnlyUserCopyIsReadAndTheFailedWriteReported) {
  host::RunScenario(ClosedLibraryDirectory({{kUserCopy, Ini("deltaespace=Luv\n")}}, 0444), [](host::Library& library) {
    Preferences preferences(library);
    EXPECT_EQ(preferences.get(), 9);
    preferences.set(3);
    EXPECT_EQ(ReadFile(library.Path(kUserCopy)), Ini("deltaespace=Luv\n"));
    EXPECT_TRUE(Mentions(library.Messages(), library.Path(kUserCopy))) << library.Messages();
  });
}

TEST(HostPreferenceWrites, AFileInADirectoryThatTakesNoTemporaryFileIsWrittenInPlace) {
  host::Scenario scenario = ClosedLibraryDirectory({{kUserCopy, Ini("deltaespace=Luv\n")}});
  const auto closeLibrary = scenario.prepare;
  scenario.prepare = [closeLibrary](const std::string& directory) {
    closeLibrary(directory);
    ASSERT_EQ(chmod((directory + "/config/tintex").c_str(), 0555), 0);
  };
  host::RunScenario(scenario, [](host::Library& library) {
    Preferences(library).set(3);
    EXPECT_EQ(ReadFile(library.Path(kUserCopy)), Ini("deltaespace=CMC\n"));
    EXPECT_EQ(library.Messages(), "");
  });
}

}  // namespace
