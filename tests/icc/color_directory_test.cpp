// The colour directory, profile locations, and the default profile of the
// engine route (registry store, warning).
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "directory_fixture.h"
#include "platform/platform.h"

namespace {

namespace fs = std::filesystem;

// The tests set up state through the fixture (the stored default profile, KU_COLOUR and KU_COLOR,
// the time of the last warning) and then call the library. The directory search takes the stored
// path first, then KU_COLOUR, then KU_COLOR, then the executable's own folder. A profile location
// joins a file name to the directory found that way, so it fails when the search names none. The
// warning appears only in a process whose executable is PRISMO.EXE, so the last test copies this
// binary under that name and runs one test in it as a child.
constexpr char kWarningText[] =
    "The default profile is not set or is invalid.\n"
    "Default color matching will be used unless a default profile\n"
    "is selected from the PREFERENCES/DEFAULT PROFILE\n"
    "dialogue under the EDIT menu.";

std::string ExecutableDirectory() { return fs::read_symlink("/proc/self/exe").parent_path().string(); }

// The text ends at the first NUL or at the offered room, whichever comes first; size is what the
// call wrote back.
struct DirectoryAnswer {
  int32_t ok;
  uint32_t size;
  std::string text;
};

// The buffer is filled with '#' so that bytes the call leaves alone show up in the text. Only room
// is offered, and strnlen stops there, so an answer without a NUL is still read within bounds.
DirectoryAnswer AskDirectory(uint32_t room) {
  std::string buffer(room + 1, '#');
  uint32_t size = room;
  const int32_t ok = PvGetColorDirectory(nullptr, buffer.data(), &size);
  return {ok, size, buffer.substr(0, strnlen(buffer.c_str(), room))};
}

using ColorDirectory = DirectoryTest;

// ---------------------------------------------------------------- the default profile's directory

struct StoredPath {
  // Becomes the test's suffix, so it must be unique in the suite and made of letters, digits or
  // underscores.
  const char* name;
  const char* stored;
  const char* directory;  // the buffer afterwards
  // Counts the directory's closing NUL: "/c/PROFILES" has 11 characters and gives 12. It is 0 when
  // the path names no directory, even though the buffer then holds the whole path.
  uint32_t size;
};

class StoredDefaultProfile : public DirectoryTest, public ::testing::WithParamInterface<StoredPath> {};

TEST_P(StoredDefaultProfile, CutsThePathAtItsLastSeparator) {
  StoreDefaultProfile(GetParam().stored);
  // If the search wrongly went on to the environment, this value would turn up in the answer.
  SetEnv("KU_COLOR", "/not/used");
  const DirectoryAnswer answer = AskDirectory(1024);
  EXPECT_EQ(answer.ok, 1);
  EXPECT_EQ(answer.text, GetParam().directory);
  EXPECT_EQ(answer.size, GetParam().size);
}

// A Windows path has no "/" after its first character: it is left as it is
// and names no directory (size 0), like a path whose only separator is the
// first character.
INSTANTIATE_TEST_SUITE_P(
    Paths, StoredDefaultProfile,
    ::testing::Values(StoredPath{"Unix", "/c/PROFILES/MON.ICM", "/c/PROFILES", 12},
                      StoredPath{"Nested", "/home/user/.color/icc/monitor.icm", "/home/user/.color/icc", 22},
                      StoredPath{"TrailingSeparator", "/c/PROFILES/", "/c/PROFILES", 12},
                      StoredPath{"Windows", "C:\\PROFILES\\MON.ICM", "C:\\PROFILES\\MON.ICM", 0},
                      StoredPath{"RootOnly", "/MON.ICM", "/MON.ICM", 0},
                      StoredPath{"BareName", "MON.ICM", "MON.ICM", 0},
                      StoredPath{"Empty", "", "", 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ColorDirectory, WithoutADefaultProfileTheEnvironmentNamesTheDirectory) {
  SetEnv("KU_COLOR", "D:\\COLOR");
  DirectoryAnswer answer = AskDirectory(1024);
  EXPECT_EQ(answer.ok, 1);
  EXPECT_EQ(answer.text, "D:\\COLOR");
  // Eight characters and the NUL.
  EXPECT_EQ(answer.size, 9u);

  // Eight bytes are one too few: the size tells the room needed.
  answer = AskDirectory(8);
  EXPECT_EQ(answer.ok, 0);
  EXPECT_EQ(answer.size, 9u);
  answer = AskDirectory(9);
  EXPECT_EQ(answer.ok, 1);
  EXPECT_EQ(answer.text, "D:\\COLOR");
}

TEST_F(ColorDirectory, KuColourComesBeforeKuColorAndAnEmptyValueNamesNone) {
  SetEnv("KU_COLOR", "/second");
  SetEnv("KU_COLOUR", "/first");
  EXPECT_EQ(AskDirectory(1024).text, "/first");
  // An empty value counts as unset: the search moves on to the next variable and does not answer
  // an empty directory.
  SetEnv("KU_COLOUR", "");
  EXPECT_EQ(AskDirectory(1024).text, "/second");
  SetEnv("KU_COLOR", "");
  EXPECT_EQ(AskDirectory(1024).text, ExecutableDirectory());
}

TEST_F(ColorDirectory, WithNeitherTheExecutablesDirectory) {
  const std::string expected = ExecutableDirectory();
  DirectoryAnswer answer = AskDirectory(1024);
  EXPECT_EQ(answer.ok, 1);
  EXPECT_EQ(answer.text, expected);
  EXPECT_EQ(answer.size, expected.size() + 1);

  // The executable's path does not fit: no directory.
  answer = AskDirectory(static_cast<uint32_t>(expected.size()));
  EXPECT_EQ(answer.ok, 0);
  // Unlike an environment value that is too long, this failure reports 0, so a caller cannot learn
  // the needed room from it.
  EXPECT_EQ(answer.size, 0u);
}

TEST_F(ColorDirectory, AnEnvironmentValueLongerThanTheBufferFails) {
  // 1,501 characters, so the size reported is 1,502, well above the 1,024 offered. The search
  // stops here with a failure and does not fall back to the executable's folder.
  const std::string longValue = "/" + std::string(1500, 'c');
  SetEnv("KU_COLOR", longValue);
  const DirectoryAnswer answer = AskDirectory(1024);
  EXPECT_EQ(answer.ok, 0);
  EXPECT_EQ(answer.size, longValue.size() + 1);
}

TEST_F(ColorDirectory, ARegistryValueThatIsNoPathIsPassedOver) {
  SetEnv("KU_COLOR", "/from/environment");
  // One number and one binary value: neither is a string, so both are passed over without an
  // error.
  for (const char* value : {"dword:0000002a", "hex:2f,61"}) {
    StoreDefaultValue(value);
    const DirectoryAnswer answer = AskDirectory(1024);
    EXPECT_EQ(answer.ok, 1) << value;
    EXPECT_EQ(answer.text, "/from/environment") << value;
  }
}

TEST_F(ColorDirectory, ADefaultProfilePathLongerThanTheBufferIsPassedOver) {
  // The path has 1 + 100 + 12 = 113 characters and cannot fit in 64 bytes. In contrast to a long
  // environment value, this does not fail the call; the search goes on.
  StoreDefaultProfile("/" + std::string(100, 'p') + "/monitor.icm");
  SetEnv("KU_COLOR", "/env");
  DirectoryAnswer answer = AskDirectory(64);
  EXPECT_EQ(answer.ok, 1);
  EXPECT_EQ(answer.text, "/env");
  EXPECT_EQ(answer.size, 5u);

  UnsetEnv("KU_COLOR");
  // A precondition of the last step: the folder and its NUL must fit in 64 bytes. A build in a
  // deeply nested folder stops here.
  ASSERT_LT(ExecutableDirectory().size(), 64u);
  answer = AskDirectory(64);
  EXPECT_EQ(answer.ok, 1);
  EXPECT_EQ(answer.text, ExecutableDirectory());
}

TEST_F(ColorDirectory, AStoreThatCannotBeWrittenFallsBackToTheEnvironment) {
  WriteFile("plain", "not a folder");
  // "plain" is a regular file, so nothing can be created beneath it and the store has no place to
  // live.
  SetEnv("TINTEX_REGISTRY", (colorDir_ / "plain" / "registry.ini").string());
  SetEnv("KU_COLOR", "/env");
  EXPECT_EQ(AskDirectory(1024).text, "/env");
}

TEST_F(ColorDirectory, RejectsAMachineNameAndMissingPointers) {
  char buffer[64];
  uint32_t size = sizeof buffer;
  EXPECT_EQ(PvGetColorDirectory("\\\\server", buffer, &size), 0);
  EXPECT_EQ(size, 0u);
  // The rejected call has set size to 0; without this reset the next check for 0 would prove
  // nothing.
  size = sizeof buffer;
  EXPECT_EQ(PvGetColorDirectory(nullptr, nullptr, &size), 0);
  EXPECT_EQ(size, 0u);
  EXPECT_EQ(PvGetColorDirectory(nullptr, buffer, nullptr), 0);
}

// ---------------------------------------------------------------- profile locations

struct LocationAnswer {
  uint32_t status;
  PROFILE location;
  std::string path;
};

// The caller owns the block behind pProfileData and releases it with free. This helper copies the
// path out and frees the block, so in the answer it returns that pointer may only be compared with
// null, not followed.
LocationAnswer Locate(const std::string& name) {
  const KoString fileName(name.c_str());
  LocationAnswer answer{};
  // A failing call has to put null here too, or the code below would read this stack object as
  // text and pass its address to free.
  answer.location.pProfileData = &answer;  // must be replaced
  answer.status = KuIccCreateProfileLocation(&fileName, &answer.location);
  if (answer.location.pProfileData != nullptr) {
    answer.path = static_cast<const char*>(answer.location.pProfileData);
    std::free(answer.location.pProfileData);
  }
  return answer;
}

// "/color/Monitor.icm" has 6 + 1 + 11 = 18 characters, and the size is 18 as well: once a name is
// joined, the separator takes the place of the directory's NUL and the final NUL is not counted.
TEST_F(ColorDirectory, ALocationJoinsTheDirectoryAndTheName) {
  SetEnv("KU_COLOR", "/color");
  LocationAnswer answer = Locate("Monitor.icm");
  EXPECT_EQ(answer.status, 0u);
  EXPECT_EQ(answer.location.dwType, 1u);
  EXPECT_EQ(answer.path, "/color/Monitor.icm");
  // The directory's bytes with its NUL and the name's.
  EXPECT_EQ(answer.location.cbDataSize, 7u + 11u);

  // An empty name adds no separator. The path is the directory alone, and here the size of 7 does
  // include the NUL.
  answer = Locate("");
  EXPECT_EQ(answer.status, 0u);
  EXPECT_EQ(answer.path, "/color");
  EXPECT_EQ(answer.location.cbDataSize, 7u);
}

struct JoinedLength {
  // Length with the leading "/", without the NUL; it must be at least 1, since the test subtracts
  // 1 from it.
  size_t directory;
  size_t name;
  bool fits;
};

class LocationRoom : public DirectoryTest, public ::testing::WithParamInterface<JoinedLength> {};

// The joined path with its NUL must fit in 1,024 bytes.
TEST_P(LocationRoom, TheJoinedPathFitsIn1024Bytes) {
  SetEnv("KU_COLOR", "/" + std::string(GetParam().directory - 1, 'd'));
  const LocationAnswer answer = Locate(std::string(GetParam().name, 'n'));
  if (GetParam().fits) {
    EXPECT_EQ(answer.status, 0u);
    // The separator counts only when there is a name to join.
    EXPECT_EQ(answer.path.size(), GetParam().directory + (GetParam().name > 0 ? 1 + GetParam().name : 0));
  } else {
    EXPECT_EQ(answer.status, 2u);
    EXPECT_EQ(answer.location.pProfileData, nullptr);
  }
}

// The pairs sit on both sides of the limit. 10 + 1 + 1012 is 1,023 characters, which with the NUL
// fills 1,024 bytes exactly; one more character fails. With no name there is no separator, so a
// directory of 1,023 still fits, while 1,022 with a name of one character does not.
INSTANTIATE_TEST_SUITE_P(Lengths, LocationRoom,
                         ::testing::Values(JoinedLength{10, 1012, true}, JoinedLength{10, 1013, false},
                                           JoinedLength{1000, 22, true}, JoinedLength{1000, 23, false},
                                           JoinedLength{1022, 0, true}, JoinedLength{1023, 0, true},
                                           JoinedLength{1022, 1, false}, JoinedLength{1024, 0, false},
                                           JoinedLength{5, 255, true}));

TEST_F(ColorDirectory, ALocationNeedsADirectory) {
  // The stored Windows path names no directory to join a name to.
  StoreDefaultProfile("C:\\PROFILES\\MON.ICM");
  // The directory call itself succeeds for such a path, with size 0; the location treats that as a
  // failure, even when there is no name to join.
  EXPECT_EQ(Locate("Monitor.icm").status, 2u);
  EXPECT_EQ(Locate("").status, 2u);

  // A number replaces the stored path so that the search reaches the environment, whose 1,101
  // characters are too many.
  StoreDefaultValue("dword:00000001");
  SetEnv("KU_COLOR", "/" + std::string(1100, 'x'));
  const LocationAnswer answer = Locate("a.icm");
  EXPECT_EQ(answer.status, 2u);
  EXPECT_EQ(answer.location.pProfileData, nullptr);

  PROFILE location{};
  EXPECT_EQ(KuIccCreateProfileLocation(nullptr, &location), 2u);
  const KoString name("a.icm");
  EXPECT_EQ(KuIccCreateProfileLocation(&name, nullptr), 2u);
}

// ---------------------------------------------------------------- the default profile and its warning

using DefaultProfile = DirectoryTest;

TEST_F(DefaultProfile, AnswersTheStoredPathAndItsSize) {
  StoreDefaultProfile("/profiles/monitor.icm");
  uint32_t size = 0;
  // A null buffer asks for the size alone: 21 characters and the NUL.
  ASSERT_EQ(KuCmsGetStandardProfile(nullptr, Signature("RGB "), nullptr, &size), 1);
  EXPECT_EQ(size, 22u);
  char buffer[22];
  // The size from the first call now serves as the capacity, and an exact fit is enough.
  ASSERT_EQ(KuCmsGetStandardProfile(nullptr, Signature("RGB "), buffer, &size), 1);
  EXPECT_STREQ(buffer, "/profiles/monitor.icm");
  // One byte short.
  size = 21;
  EXPECT_EQ(KuCmsGetStandardProfile(nullptr, Signature("RGB "), buffer, &size), 0);
}

TEST_F(DefaultProfile, TheKeyIsCreatedWhenMissingAndANewKeyHasNoValue) {
  SetEnv("KU_COLOR", "/env");
  uint32_t size = 0;
  EXPECT_EQ(KuCmsGetStandardProfile(nullptr, Signature("RGB "), nullptr, &size), 0);
  EXPECT_NE(RegistryText().find(std::string("[HKEY_CURRENT_USER\\") + kDefaultProfileKey + "]"), std::string::npos);
  // This call finds the key that the first one created and must fail just the same.
  EXPECT_EQ(KuCmsGetStandardProfile(nullptr, Signature("RGB "), nullptr, &size), 0);
}

TEST_F(DefaultProfile, ANonStringValueIsNoProfile) {
  StoreDefaultValue("dword:0000002a");
  char buffer[64];
  uint32_t size = sizeof buffer;
  // The buffer has ample room, so the failure comes from the value's type.
  EXPECT_EQ(KuCmsGetStandardProfile(nullptr, Signature("RGB "), buffer, &size), 0);
}

TEST_F(DefaultProfile, TheWarningIsConsideredButNeverShownOutsideTheHostProgram) {
  char path[256];
  ASSERT_GT(platform::ModuleFileName(nullptr, path, sizeof path), 0u);
  std::string upper = path;
  // toupper is undefined for negative values, hence the cast to unsigned char.
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  ASSERT_EQ(upper.find("PRISMO.EXE"), std::string::npos);

  // Just past the 30 seconds between warnings, so the interval does not hold this one back.
  gKuLastDefaultProfileWarning = platform::GetTickCount() - 30001;
  uint32_t size = 0;
  EXPECT_EQ(KuCmsGetStandardProfile(nullptr, Signature("RGB "), nullptr, &size), 0);
  const uint32_t considered = gKuLastDefaultProfileWarning;
  // The time has moved to about now although nothing was shown, so the interval starts again
  // outside the host program too. Had it been left alone, the difference would be at least 30,001.
  EXPECT_LE(platform::GetTickCount() - considered, 1000u);
  EXPECT_TRUE(Warnings().empty());
}

// The host program: this test binary copied as PRISMO.EXE runs the test below.
bool RunsAsHostProgram() {
  return fs::read_symlink("/proc/self/exe").filename() == "PRISMO.EXE";
}

// The launching test below selects this one by its full name in a filter string, so a new name
// here must be copied there.
TEST_F(DefaultProfile, InTheHostProgramTheWarningIsShownAtMostOncePer30Seconds) {
  if (!RunsAsHostProgram()) GTEST_SKIP() << "runs in the copy named PRISMO.EXE";
  uint32_t size = 0;
  gKuLastDefaultProfileWarning = platform::GetTickCount() - 30001;
  EXPECT_EQ(KuCmsGetStandardProfile(nullptr, Signature("RGB "), nullptr, &size), 0);
  ASSERT_EQ(Warnings().size(), 1u);
  EXPECT_EQ(Warnings()[0].text, kWarningText);
  EXPECT_EQ(Warnings()[0].style, 0x40030u);

  // Again at once, and 29 seconds after the warning: nothing more.
  EXPECT_EQ(KuCmsGetStandardProfile(nullptr, Signature("RGB "), nullptr, &size), 0);
  gKuLastDefaultProfileWarning = platform::GetTickCount() - 29000;
  EXPECT_EQ(KuCmsGetStandardProfile(nullptr, Signature("RGB "), nullptr, &size), 0);
  EXPECT_EQ(Warnings().size(), 1u);

  // A set default profile is never warned about.
  gKuLastDefaultProfileWarning = platform::GetTickCount() - 30001;
  StoreDefaultProfile("/profiles/monitor.icm");
  EXPECT_EQ(KuCmsGetStandardProfile(nullptr, Signature("RGB "), nullptr, &size), 1);
  EXPECT_EQ(Warnings().size(), 1u);

  // A value that is not a path is warned about, 30 seconds on.
  StoreDefaultValue("dword:00000001");
  // The time set before the successful call still counts as old enough, which shows that a
  // successful call does not move it.
  EXPECT_EQ(KuCmsGetStandardProfile(nullptr, Signature("RGB "), nullptr, &size), 0);
  EXPECT_EQ(Warnings().size(), 2u);
}

TEST(DefaultProfileHost, TheWarningTestPassesInACopyNamedPrismoExe) {
  if (RunsAsHostProgram()) GTEST_SKIP() << "this is the copy";
  // mkdtemp replaces the X's in place, so it needs a string it can write to.
  std::string pattern = (fs::temp_directory_path() / "tintex-prismo-XXXXXX").string();
  ASSERT_NE(mkdtemp(pattern.data()), nullptr);
  const fs::path host = fs::path(pattern) / "PRISMO.EXE";
  // The copy follows the link and so duplicates the program, not the link.
  fs::copy_file("/proc/self/exe", host);
  const std::string output = (fs::path(pattern) / "output.txt").string();
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // The redirected stdout survives execl, so the copy's report lands in the file.
    FILE* out = freopen(output.c_str(), "w", stdout);
    // _exit skips the exit handlers and buffered output inherited from the parent. The codes 126
    // and 127 tell a failed redirection from a failed start.
    if (out == nullptr) _exit(126);
    execl(host.c_str(), host.c_str(),
          "--gtest_filter=DefaultProfile.InTheHostProgramTheWarningIsShownAtMostOncePer30Seconds",
          static_cast<char*>(nullptr));
    _exit(127);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  std::string text;
  if (FILE* in = fopen(output.c_str(), "r"); in != nullptr) {
    char chunk[4096];
    for (size_t read; (read = fread(chunk, 1, sizeof chunk, in)) > 0;) text.append(chunk, read);
    fclose(in);
  }
  // The output is already in text, so the folder can go before the checks that may end the test.
  fs::remove_all(pattern);
  ASSERT_TRUE(WIFEXITED(status)) << text;
  EXPECT_EQ(WEXITSTATUS(status), 0) << text;
  // Exit status 0 is not enough: a filter that matches nothing, or a skipped test, also ends with
  // 0.
  EXPECT_NE(text.find("[  PASSED  ] 1 test"), std::string::npos) << text;
  EXPECT_EQ(text.find("SKIPPED"), std::string::npos) << text;
}

}  // namespace
