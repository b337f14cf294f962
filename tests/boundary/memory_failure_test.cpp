// Every kind of plain export, and the platform calls beneath them, with each
// of their allocations failing in turn: no exception gets out, and the answer
// is the call's success or its failure value (with the out-of-memory error
// set, for the platform calls), never anything else. The leak checker of the
// sanitized build sees what a failure path forgets to release.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "failing_allocator.h"
#include "foundation/ko_string.h"
#include "icc/profile_record.h"  // KuSignature
#include "platform/platform.h"
#include "platform/test_hooks.h"
#include "tintex/lists.h"
#include "tintex/profile.h"
#include "tintex/separation.h"

namespace fs = std::filesystem;

namespace {

// What one call answered.
enum class Outcome { kSuccess, kFailureValue, kOther };

void PrintTo(Outcome outcome, std::ostream* out) {
  *out << (outcome == Outcome::kSuccess ? "success" : outcome == Outcome::kFailureValue ? "the failure value" : "another answer");
}

Outcome Of(bool success, bool failureValue) {
  return success ? Outcome::kSuccess : failureValue ? Outcome::kFailureValue : Outcome::kOther;
}

// A status of the profile API: 0, or 1 or 2 with the out value cleared.
Outcome OfStatus(uint32_t status, bool outCleared = true) {
  return Of(status == kKuIccOk, (status == kKuIccOutOfMemory || status == kKuIccFailure) && outCleared);
}

// A failed platform call answers its failure value with ENOMEM as the error.
Outcome OfPlatformCall(bool success, bool failureValue) {
  return Of(success, failureValue && platform::GetLastError() == ENOMEM);
}

// Files the cases work on, made for each suite.
struct Files {
  fs::path directory;
  std::string profile;    // an ICC profile, also listed in the colour directory
  std::string table;      // a bare Photoshop separation table
  std::string writable;   // a profile a case opens for writing
};

Files gFiles;

const Files& TestFiles() { return gFiles; }

void MakeFiles() {
  std::string pattern = (fs::temp_directory_path() / "tintex-memory-failure-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) return;
  gFiles.directory = pattern;
  gFiles.profile = (gFiles.directory / "printer.icm").string();
  fs::copy_file(fs::path(TINTEX_FIXTURE_PROFILES) / "RGB_printer.icc", gFiles.profile);
  gFiles.writable = (gFiles.directory / "edited.icc").string();
  fs::copy_file(gFiles.profile, gFiles.writable);
  gFiles.table = (gFiles.directory / "table.sep").string();
  std::ofstream(gFiles.table, std::ios::binary) << std::string(KaSepPhotoshop::kTableSize, '\x40');
}

size_t FilesIn(const fs::path& directory) {
  size_t count = 0;
  for ([[maybe_unused]] const auto& entry : fs::directory_iterator(directory)) ++count;
  return count;
}

PROFILE FileLocation(const std::string& path) {
  return PROFILE{kKuProfileFile, const_cast<char*>(path.c_str()), static_cast<uint32_t>(path.size() + 1)};
}

// One call under test: made ready with every allocation working, called with
// an allocation failing, then cleaned up with every allocation working again.
struct Case {
  const char* name;
  std::function<void()> prepare;
  std::function<Outcome()> call;
  std::function<void()> cleanup;
  // The separator context functions pass the separator classes' exceptions
  // (KoException) on to C++ hosts by design.
  bool passesKoExceptions = false;
};

std::string PrintName(const ::testing::TestParamInfo<Case>& info) { return info.param.name; }
void PrintTo(const Case& c, std::ostream* out) { *out << c.name; }

class MemoryFailure : public ::testing::TestWithParam<Case> {
 protected:
  static void SetUpTestSuite() {
    // The engine route with a stand-in colour-matching module; binding again
    // before every call makes each call bind, as a first call does.
    platform::test::SetModuleDirectory(TINTEX_MODULE_DIR);
    static const platform::OsVersion kNt4{platform::kPlatformWin32NT, 4, 0};
    platform::test::SetReportedVersion(&kNt4);
    platform::test::SetMessageBoxHook([](const char*, const char*, uint32_t) { return platform::kIdOk; });
    MakeFiles();
    setenv("KU_COLOR", TestFiles().directory.c_str(), 1);
  }
  static void TearDownTestSuite() {
    SupportsICC20(0);
    unsetenv("KU_COLOR");
    platform::test::SetMessageBoxHook({});
    platform::test::SetReportedVersion(nullptr);
    platform::test::SetModuleDirectory(nullptr);
    std::error_code ignored;
    fs::remove_all(TestFiles().directory, ignored);
    gFiles = Files{};
  }
};

TEST_P(MemoryFailure, AnswersItsFailureValueAndLetsNoExceptionOut) {
  const Case& c = GetParam();
  ASSERT_FALSE(TestFiles().directory.empty());
  long allocations = 0;
  for (;; ++allocations) {
    ASSERT_LT(allocations, 100000) << "the call never finished without an allocation failing";
    SupportsICC20(0);
    if (c.prepare) c.prepare();
    failing_allocator::FailAfter(allocations);
    Outcome outcome = Outcome::kOther;
    std::string escaped;
    try {
      outcome = c.call();
    } catch (const KoException&) {
      escaped = c.passesKoExceptions ? "" : "a KoException";
      outcome = c.passesKoExceptions ? Outcome::kFailureValue : Outcome::kOther;
    } catch (const std::bad_alloc&) {
      escaped = "std::bad_alloc";
    } catch (...) {
      escaped = "an exception";
    }
    const bool failed = failing_allocator::Failed();
    failing_allocator::Disarm();
    if (c.cleanup) c.cleanup();
    EXPECT_EQ(escaped, "") << "let out with allocation " << allocations << " failing";
    if (!failed) {
      // Every allocation worked: the call does its work.
      EXPECT_EQ(outcome, Outcome::kSuccess);
      break;
    }
    EXPECT_NE(outcome, Outcome::kOther) << "a wrong answer with allocation " << allocations << " failing";
  }
  // The call allocates: there was something to fail.
  EXPECT_GT(allocations, 0);
}

// State shared by a case's three steps.
HPROFILE gProfile = nullptr;
HPROFILE gOther = nullptr;
KuTransform* gTransform = nullptr;
void* gHandle = nullptr;
platform::FileHandle gFile = platform::kInvalidFile;
KoString gName;
KoString gFileName;
std::string gPattern;
PROFILE gLocation{};
char gTemporary[platform::kMaxPath];
size_t gFileCount = 0;

void OpenProfile() {
  const PROFILE location = FileLocation(TestFiles().profile);
  KuIccOpenProfile(&gProfile, &location, 2);
}
void CloseProfiles() {
  if (gProfile != nullptr) KuIccCloseProfile(gProfile);
  if (gOther != nullptr) KuIccCloseProfile(gOther);
  gProfile = gOther = nullptr;
}
void OpenProfileAndLab() {
  OpenProfile();
  KuIccCreateLUTIdentity(&gOther, KuSignature("Lab "));
}
void DeleteTransformAndProfiles() {
  if (gTransform != nullptr) KuIccDeleteTransform(gTransform);
  gTransform = nullptr;
  CloseProfiles();
}
void CloseFile() {
  if (gFile != platform::kInvalidFile) platform::CloseHandle(gFile);
  gFile = platform::kInvalidFile;
}

KaSepContextInfo ContextInfo(int16_t cms, const std::string& path) {
  KaSepContextInfo info{};
  info.size = sizeof info;
  info.cms = cms;
  std::strncpy(info.path, path.c_str(), sizeof info.path - 1);
  return info;
}
void DeleteContext() {
  KaCMYKDeleteContext(gHandle);
  gHandle = nullptr;
}

COLOR Rgb(uint16_t r, uint16_t g, uint16_t b) {
  COLOR color{};
  KuSetColorWord(&color, 0, r);
  KuSetColorWord(&color, 1, g);
  KuSetColorWord(&color, 2, b);
  return color;
}

// ---------------------------------------------------------------- the profile API

const Case kProfileCases[] = {
    {"NewProfileMem", {},
     [] { return OfStatus(KuIccNewProfileMem(&gProfile), gProfile == nullptr); }, CloseProfiles},
    {"OpenProfile", {},
     [] {
       const PROFILE location = FileLocation(TestFiles().profile);
       return OfStatus(KuIccOpenProfile(&gProfile, &location, 2), gProfile == nullptr);
     },
     CloseProfiles},
    {"CreateLUTIdentity", {},
     [] { return OfStatus(KuIccCreateLUTIdentity(&gProfile, KuSignature("XYZ ")), gProfile == nullptr); },
     CloseProfiles},
    {"CreateMRGBIdentity", {},
     [] { return OfStatus(KuIccCreateMRGBIdentity(&gProfile), gProfile == nullptr); }, CloseProfiles},
    {"GetName", OpenProfile, [] { return OfStatus(KuIccGetName(gProfile, &gName)); }, CloseProfiles},
    {"UpdateProfile",
     [] {
       const PROFILE location = FileLocation(TestFiles().writable);
       KuIccOpenProfile(&gProfile, &location, 1);
       KuIccSetName(gProfile, "edited", 0);
     },
     [] { return OfStatus(KuIccUpdateProfile(gProfile)); }, CloseProfiles},
    {"CreateTransform", OpenProfileAndLab,
     [] {
       return OfStatus(KuIccCreateTransform(&gTransform, gProfile, gOther, 0), gTransform == nullptr);
     },
     DeleteTransformAndProfiles},
    {"CheckColors",
     [] {
       OpenProfileAndLab();
       KuIccCreateTransform(&gTransform, gProfile, gOther, 0);
     },
     [] {
       COLOR colors[3] = {Rgb(0, 0, 0), Rgb(65535, 0, 0), Rgb(0, 65535, 65535)};
       uint32_t outOfGamut = 0;
       return OfStatus(KuIccCheckColors(gTransform, 3, colors, &outOfGamut));
     },
     DeleteTransformAndProfiles},
    {"CreateProfileLocation", [] { gFileName = KoString("printer.icm"); },
     [] { return OfStatus(KuIccCreateProfileLocation(&gFileName, &gLocation)); },
     [] {
       std::free(gLocation.pProfileData);
       gLocation = PROFILE{};
     }},
    {"GetColorDirectory", {},
     [] {
       char directory[1024];
       uint32_t size = sizeof directory;
       return Of(PvGetColorDirectory(nullptr, directory, &size) == 1, true);
     },
     {}},
    {"EnumColorProfiles", {},
     [] {
       ENUMTYPE filter{};
       filter.dwSize = sizeof filter;
       filter.dwVersion = ENUM_TYPE_VERSION;
       uint8_t names[4096];
       uint32_t size = sizeof names;
       uint32_t count = 0;
       return Of(PvEnumColorProfiles(nullptr, &filter, names, &size, &count) == 1, true);
     },
     {}},
    {"KuIccAvailable", {}, [] { return Of(KuIccAvailable() == 1, true); }, {}},
};
INSTANTIATE_TEST_SUITE_P(ProfileApi, MemoryFailure, ::testing::ValuesIn(kProfileCases), PrintName);

// ---------------------------------------------------------------- separation and colour lists

const Case kHandleCases[] = {
    // A profile named as it is found in the colour directory.
    {"DetermineCmsOfAProfile", {}, [] { return Of(KaCMYKDetermineCms("printer.icm") == 4, true); }, {}},
    {"CreatePlainContext", {},
     [] {
       const KaSepContextInfo info = ContextInfo(2, "plain");
       gHandle = KaCMYKCreateContext(&info);
       return Of(gHandle != nullptr, true);
     },
     DeleteContext},
    {"CreatePhotoshopContext", {},
     [] {
       const KaSepContextInfo info = ContextInfo(5, TestFiles().table);
       gHandle = KaCMYKCreateContext(&info);
       return Of(gHandle != nullptr, true);
     },
     DeleteContext, true},
    {"CreateList", {},
     [] {
       gHandle = KaCreateList(3);
       return Of(gHandle != nullptr, true);
     },
     [] {
       KaDisposeList(gHandle);
       gHandle = nullptr;
     }},
};
INSTANTIATE_TEST_SUITE_P(Handles, MemoryFailure, ::testing::ValuesIn(kHandleCases), PrintName);

// ---------------------------------------------------------------- the platform beneath them

const Case kPlatformCases[] = {
    {"CreateFile", {},
     [] {
       gFile = platform::CreateFile(TestFiles().profile.c_str(), platform::kGenericRead, platform::kShareRead,
                                    platform::kOpenExisting);
       return OfPlatformCall(gFile != platform::kInvalidFile, gFile == platform::kInvalidFile);
     },
     CloseFile},
    {"CreateReplacementFile", [] { gFileCount = FilesIn(TestFiles().directory); },
     [] {
       gFile = platform::CreateReplacementFile(TestFiles().writable.c_str(), gTemporary, sizeof gTemporary);
       return OfPlatformCall(gFile != platform::kInvalidFile, gFile == platform::kInvalidFile);
     },
     [] {
       if (gFile != platform::kInvalidFile) {
         platform::DeleteFile(gTemporary);
       } else {
         EXPECT_EQ(FilesIn(TestFiles().directory), gFileCount) << "a failed call left its new file behind";
       }
       CloseFile();
     }},
    {"GlobalAlloc", {},
     [] {
       gHandle = platform::GlobalAlloc(platform::kGmemMoveable, 64);
       return OfPlatformCall(gHandle != nullptr, gHandle == nullptr);
     },
     [] {
       platform::GlobalFree(gHandle);
       gHandle = nullptr;
     }},
    {"FindFirstFile", [] { gPattern = (TestFiles().directory / "*.icm").string(); },
     [] {
       platform::FindData found{};
       gFile = platform::FindFirstFile(gPattern.c_str(), &found);
       return OfPlatformCall(gFile != platform::kInvalidFind, gFile == platform::kInvalidFind);
     },
     [] {
       if (gFile != platform::kInvalidFind) platform::FindClose(gFile);
       gFile = platform::kInvalidFile;
     }},
    {"CreateListControl", {},
     [] {
       gHandle = platform::CreateListControl();
       return OfPlatformCall(gHandle != nullptr, gHandle == nullptr);
     },
     [] {
       platform::DestroyListControl(gHandle);
       gHandle = nullptr;
     }},
    {"AddString", [] { gHandle = platform::CreateListControl(); },
     [] {
       const intptr_t index = platform::SendMessage(gHandle, platform::kCbAddString, 0,
                                                    reinterpret_cast<intptr_t>("a profile name past the short-string room"));
       return Of(index == 0, index == platform::kCbErrSpace);
     },
     [] {
       platform::DestroyListControl(gHandle);
       gHandle = nullptr;
     }},
    {"LoadLibrary", {},
     [] {
       gHandle = platform::LoadLibrary("kucmm.dll");
       return OfPlatformCall(gHandle != nullptr, gHandle == nullptr);
     },
     [] {
       if (gHandle != nullptr) platform::FreeLibrary(gHandle);
       gHandle = nullptr;
     }},
};
INSTANTIATE_TEST_SUITE_P(Platform, MemoryFailure, ::testing::ValuesIn(kPlatformCases), PrintName);

// What the exports hand back through a host's string: a string that cannot
// have a larger buffer keeps its text and length.
TEST(KoStringWithoutMemory, AssignLeavesTheStringAsItWas) {
  KoString text("short");
  failing_allocator::FailAfter(0);
  EXPECT_THROW(text.Assign("a text longer than the first", 28), std::bad_alloc);
  failing_allocator::Disarm();
  EXPECT_STREQ(text.GetText(), "short");
  EXPECT_EQ(text.GetLength(), 5u);
}

}  // namespace
