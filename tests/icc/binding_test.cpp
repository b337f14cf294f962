#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "icc/binding.h"
#include "platform/platform.h"
#include "platform/test_hooks.h"
#include "stand_in_log.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* kMscmsCaption = "Cannot locate MSCMS.DLL";
constexpr const char* kMscmsText =
    "This library is the default colour management module for ICC 2.0 platforms like Win98 and NT 5.\n"
    "Make sure that it is installed on your computer.";
// The Linux file, and where the library looks for it.
constexpr const char* kKucmmCaption = "Cannot locate libkucmm.so";
std::string KucmmText(const std::string& moduleDirectory) {
  return "This library is used for colour matching specific to Vantor products.\n"
         "Make sure this file is in the directory of libtintex.so (" +
         moduleDirectory + ") or the library search path.";
}

constexpr uint32_t Sig(const char (&text)[5]) { return KuSignature(text); }

struct Box {
  std::string text;
  std::string caption;
  uint32_t style;
};

template <typename T>
uintptr_t Bits(T value) {
  return StandInArgument(value);
}

// Each test starts unbound, with a fresh library directory (where the binding
// looks for the modules first) and every message box captured.
class Binding : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "tintex-binding-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
    platform::test::SetModuleDirectory(dir_.c_str());
    platform::test::SetMessageBoxHook([this](const char* text, const char* caption, uint32_t style) {
      boxes_.push_back({text, caption, style});
      return platform::kIdOk;
    });
    SupportsICC20(0);
  }

  void TearDown() override {
    for (platform::LibraryHandle library : opened_) platform::FreeLibrary(library);
    SupportsICC20(0);
    platform::test::SetReportedVersion(nullptr);
    platform::test::SetMessageBoxHook({});
    platform::test::SetModuleDirectory(nullptr);
    fs::remove_all(dir_);
  }

  static void Report(uint32_t platformId, uint32_t major, uint32_t minor) {
    const platform::OsVersion version{platformId, major, minor};
    platform::test::SetReportedVersion(&version);
  }
  static void ReportNT4() { Report(platform::kPlatformWin32NT, 4, 0); }
  static void ReportNT5() { Report(platform::kPlatformWin32NT, 5, 0); }

  void Install(const char* built, const char* name) const {
    fs::copy_file(built, fs::path(dir_) / name, fs::copy_options::overwrite_existing);
  }
  void InstallMscms() const { Install(TINTEX_MSCMS_STAND_IN, "libmscms.so"); }
  void InstallKucmm() const { Install(TINTEX_KUCMM_STAND_IN, "libkucmm.so"); }

  // The call log of an installed stand-in: the module as the binding loads it.
  StandInLog& Log(const char* module) {
    const platform::LibraryHandle library = platform::LoadLibrary(module);
    EXPECT_NE(library, nullptr) << module;
    opened_.push_back(library);
    const auto calls = reinterpret_cast<StandInCallsProc>(platform::GetProcAddress(library, "StandInCalls"));
    return *calls();
  }

  std::vector<std::string> Captions() const {
    std::vector<std::string> captions;
    for (const Box& box : boxes_) captions.push_back(box.caption);
    return captions;
  }

  std::string dir_;
  std::vector<Box> boxes_;
  std::vector<platform::LibraryHandle> opened_;
};

// ---------------------------------------------------------------- choosing the route

struct Platform {
  const char* name;
  uint32_t platformId, major, minor;
  bool icm20;
};

class PlatformDecision : public Binding, public ::testing::WithParamInterface<Platform> {};

TEST_P(PlatformDecision, ChoosesTheRouteByPlatformAndVersion) {
  InstallMscms();
  InstallKucmm();
  Report(GetParam().platformId, GetParam().major, GetParam().minor);
  EXPECT_EQ(SupportsICC20(1), GetParam().icm20 ? 1 : 0);
  EXPECT_TRUE(boxes_.empty());
}

INSTANTIATE_TEST_SUITE_P(Versions, PlatformDecision,
                         ::testing::Values(Platform{"Win32s", 0, 3, 11, false},
                                           Platform{"Windows95", 1, 4, 0, false},
                                           Platform{"Windows98", 1, 4, 10, true},
                                           Platform{"WindowsMe", 1, 4, 90, true},
                                           Platform{"NT351", 2, 3, 51, false},
                                           Platform{"NT4", 2, 4, 0, false},
                                           Platform{"NT5", 2, 5, 0, true},
                                           Platform{"UnknownPlatform", 3, 1, 0, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Binding, LinuxDefaultIsTheEngineRouteUnlessTheEnvironmentSaysOtherwise) {
  InstallMscms();
  InstallKucmm();
  const char* saved = getenv("TINTEX_WINDOWS_VERSION");
  const std::string old = saved != nullptr ? saved : "";
  unsetenv("TINTEX_WINDOWS_VERSION");
  EXPECT_EQ(SupportsICC20(1), 0);
  SupportsICC20(0);
  setenv("TINTEX_WINDOWS_VERSION", "2.5.0", 1);
  EXPECT_EQ(SupportsICC20(1), 1);
  if (saved != nullptr) {
    setenv("TINTEX_WINDOWS_VERSION", old.c_str(), 1);
  } else {
    unsetenv("TINTEX_WINDOWS_VERSION");
  }
}

TEST_F(Binding, RouteStaysFixedWhileBound) {
  InstallMscms();
  ReportNT4();
  EXPECT_EQ(SupportsICC20(1), 0);
  ReportNT5();
  EXPECT_EQ(SupportsICC20(1), 0);
  EXPECT_EQ(Captions(), std::vector<std::string>{kKucmmCaption});
}

// ---------------------------------------------------------------- missing modules

TEST_F(Binding, MissingMscmsIsReportedOnceAndFallsBackToTheEngine) {
  InstallKucmm();
  ReportNT5();
  EXPECT_EQ(SupportsICC20(1), 0);
  EXPECT_EQ(SupportsICC20(1), 0);
  EXPECT_EQ(SupportsKuCMM(), 1);
  ASSERT_EQ(boxes_.size(), 1u);
  EXPECT_EQ(boxes_[0].caption, kMscmsCaption);
  EXPECT_EQ(boxes_[0].text, kMscmsText);
  EXPECT_EQ(boxes_[0].style, platform::kMbOk | platform::kMbTopmost);
  EXPECT_EQ(boxes_[0].style, 0x40000u);

  // The engine answers: a new memory profile is one of its records.
  PROFILE memory{kKuProfileMemory, nullptr, 0};
  HPROFILE profile = KuCmsOpenProfile(&memory, 2, 1, 2);
  ASSERT_NE(profile, nullptr);
  EXPECT_EQ(KuCmsCloseProfile(profile), 1);
}

struct Route {
  const char* name;
  bool icm20;
};

class MissingKucmm : public Binding, public ::testing::WithParamInterface<Route> {};

TEST_P(MissingKucmm, IsReportedOnceAndLeavesColourMatchingUnavailable) {
  InstallMscms();
  if (GetParam().icm20) {
    ReportNT5();
  } else {
    ReportNT4();
  }
  EXPECT_EQ(SupportsKuCMM(), 0);
  EXPECT_EQ(SupportsKuCMM(), 0);
  EXPECT_EQ(SupportsICC20(1), GetParam().icm20 ? 1 : 0);
  ASSERT_EQ(boxes_.size(), 1u);
  EXPECT_EQ(boxes_[0].caption, kKucmmCaption);
  EXPECT_EQ(boxes_[0].text, KucmmText(dir_));
  EXPECT_EQ(boxes_[0].style, platform::kMbOk | platform::kMbTopmost);
}

INSTANTIATE_TEST_SUITE_P(Routes, MissingKucmm,
                         ::testing::Values(Route{"Engine", false}, Route{"Icm20", true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Binding, WithoutKucmmTheEngineRouteHasNoColourMatching) {
  ReportNT4();
  HPROFILE profiles[2] = {};
  uint32_t intent = 0;
  COLOR colors[1] = {};
  uint8_t results[1] = {};
  EXPECT_EQ(KuCmsSelectCMM(Sig("kuCM")), 0);
  EXPECT_EQ(KuCmsCreateTransform(profiles, 2, &intent, 1, 3, 1), nullptr);
  const HTRANSFORM transform = reinterpret_cast<HTRANSFORM>(uintptr_t{0x1234});
  EXPECT_EQ(KuCmsTranslateColors(transform, colors, 1, kKuColorRGB, colors, kKuColorLab), 0);
  EXPECT_EQ(KuCmsCheckColors(transform, colors, 1, kKuColorRGB, results), 0);
  EXPECT_EQ(KuCmsDeleteTransform(transform), 0);
  EXPECT_EQ(Captions(), std::vector<std::string>{kKucmmCaption});
}

TEST_F(Binding, UnbindingAndBindingAgainRepeatsTheTestTheLoadingAndTheMessages) {
  ReportNT5();
  EXPECT_EQ(SupportsICC20(1), 0);
  EXPECT_EQ(Captions(), (std::vector<std::string>{kMscmsCaption, kKucmmCaption}));
  EXPECT_EQ(SupportsICC20(0), 1);
  EXPECT_EQ(SupportsICC20(1), 0);
  EXPECT_EQ(Captions(), (std::vector<std::string>{kMscmsCaption, kKucmmCaption, kMscmsCaption, kKucmmCaption}));

  // Both modules present at the next binding: found and used.
  EXPECT_EQ(SupportsICC20(0), 1);
  InstallMscms();
  InstallKucmm();
  EXPECT_EQ(SupportsICC20(1), 1);
  EXPECT_EQ(SupportsKuCMM(), 1);
  EXPECT_EQ(boxes_.size(), 4u);

  // And a changed platform is seen at the next binding.
  EXPECT_EQ(SupportsICC20(0), 1);
  ReportNT4();
  EXPECT_EQ(SupportsICC20(1), 0);
}

TEST_F(Binding, UnbindingForgetsTheEntryPointsOfTheFreedModule) {
  InstallKucmm();
  ReportNT4();
  EXPECT_EQ(SupportsKuCMM(), 1);
  EXPECT_EQ(SupportsICC20(0), 1);
  fs::remove(fs::path(dir_) / "libkucmm.so");
  EXPECT_EQ(SupportsKuCMM(), 0);
  HPROFILE profiles[2] = {};
  uint32_t intent = 0;
  EXPECT_EQ(KuCmsCreateTransform(profiles, 2, &intent, 1, 3, 1), nullptr);
  EXPECT_EQ(KuCmsSelectCMM(Sig("kuCM")), 0);
  EXPECT_EQ(Captions(), std::vector<std::string>{kKucmmCaption});
}

// ---------------------------------------------------------------- the colour-matching module

TEST_F(Binding, AllFiveCmmEntryPointsAreNeeded) {
  Install(TINTEX_KUCMM_WITHOUT_GAMUT_PROBE_STAND_IN, "libkucmm.so");
  ReportNT4();
  EXPECT_EQ(SupportsKuCMM(), 0);
  EXPECT_EQ(KuCmsSelectCMM(Sig("kuCM")), 0);
  EXPECT_TRUE(boxes_.empty());  // the module itself was found
}

TEST_F(Binding, EngineRoutePassesTransformsToTheCmm) {
  InstallKucmm();
  ReportNT4();
  EXPECT_EQ(SupportsKuCMM(), 1);
  EXPECT_EQ(KuCmsSelectCMM(Sig("abcd")), 1);
  StandInLog& log = Log("kucmm.dll");

  HPROFILE profiles[2] = {};
  uint32_t intent = 3;
  const HTRANSFORM transform = KuCmsCreateTransform(profiles, 2, &intent, 1, 3, 1);
  EXPECT_EQ(Bits(transform), 0x1234u);
  ASSERT_EQ(log.count, 1u);
  EXPECT_STREQ(log.calls[0].name, "CMCreateMultiProfileTransform");
  EXPECT_EQ(std::vector<uintptr_t>(log.calls[0].arguments, log.calls[0].arguments + log.calls[0].argumentCount),
            (std::vector<uintptr_t>{Bits(profiles), 2, Bits(&intent), 1, 3}));

  COLOR colors[3] = {};
  uint8_t results[3] = {};
  EXPECT_EQ(KuCmsTranslateColors(transform, colors, 3, kKuColorRGB, colors, kKuColorCMYK), 13);
  EXPECT_EQ(KuCmsCheckColors(transform, colors, 3, kKuColorLab, results), 12);
  EXPECT_EQ(KuCmsDeleteTransform(transform), 14);
  ASSERT_EQ(log.count, 4u);
  EXPECT_STREQ(log.calls[1].name, "CMTranslateColors");
  EXPECT_EQ(std::vector<uintptr_t>(log.calls[1].arguments, log.calls[1].arguments + 6),
            (std::vector<uintptr_t>{0x1234, Bits(colors), 3, 2, Bits(colors), 7}));
  EXPECT_STREQ(log.calls[2].name, "CMCheckColors");
  EXPECT_EQ(std::vector<uintptr_t>(log.calls[2].arguments, log.calls[2].arguments + 5),
            (std::vector<uintptr_t>{0x1234, Bits(colors), 3, 5, Bits(results)}));
  EXPECT_STREQ(log.calls[3].name, "CMDeleteTransform");
  EXPECT_EQ(log.calls[3].arguments[0], 0x1234u);
}

// ---------------------------------------------------------------- the ICM 2.0 route

// A dispatch operation, the entry point it should reach with which arguments,
// and the module's answer it should hand back.
struct PassThrough {
  const char* entry;
  std::function<uintptr_t()> call;
  std::vector<uintptr_t> arguments;
  uintptr_t answer;
};

class IcmRoute : public Binding {
 protected:
  void SetUp() override {
    Binding::SetUp();
    InstallMscms();
    InstallKucmm();
    ReportNT5();
    ASSERT_EQ(SupportsICC20(1), 1);
  }

  HPROFILE profile_ = reinterpret_cast<HPROFILE>(uintptr_t{0x5150});
  PROFILE location_{kKuProfileFile, nullptr, 0};
  uint32_t size_ = 20;
  uint8_t buffer_[32] = {};
  BOOL flag_ = 0;
  HPROFILE profiles_[2] = {};
  uint32_t intent_ = 1;
  COLOR colors_[2] = {};
  ENUMTYPE filter_ = {};
};

TEST_F(IcmRoute, PassesArgumentsAndAnswersThroughUnchanged) {
  const HTRANSFORM transform = reinterpret_cast<HTRANSFORM>(uintptr_t{0x7e57});
  char* text = reinterpret_cast<char*>(buffer_);
  const std::vector<PassThrough> cases = {
      {"OpenColorProfileA", [&] { return Bits(KuCmsOpenProfile(&location_, 2, 1, 3)); },
       {Bits(&location_), 2, 1, 3}, 0x5150},
      {"CloseColorProfile", [&] { return Bits(KuCmsCloseProfile(profile_)); }, {0x5150}, 5},
      {"GetColorProfileElement",
       [&] { return Bits(KuCmsGetProfileElement(profile_, Sig("desc"), 0, &size_, buffer_, &flag_)); },
       {0x5150, Sig("desc"), 0, Bits(&size_), Bits(buffer_), Bits(&flag_)}, 6},
      {"SetColorProfileElementSize", [&] { return Bits(KuCmsSetProfileElementSize(profile_, Sig("wtpt"), 20)); },
       {0x5150, Sig("wtpt"), 20}, 1},
      {"CreateMultiProfileTransform",
       [&] { return Bits(KuCmsCreateTransform(profiles_, 2, &intent_, 1, 3, 1)); },
       {Bits(profiles_), 2, Bits(&intent_), 1, 3, 1}, 0x7e57},
      {"TranslateColors",
       [&] { return Bits(KuCmsTranslateColors(transform, colors_, 2, kKuColorRGB, colors_, kKuColorCMYK)); },
       {0x7e57, Bits(colors_), 2, 2, Bits(colors_), 7}, 8},
      {"GetStandardColorSpaceProfileA",
       [&] { return Bits(KuCmsGetStandardProfile(nullptr, Sig("RGB "), text, &size_)); },
       {0, Sig("RGB "), Bits(text), Bits(&size_)}, 11},
      {"GetColorDirectoryA", [&] { return Bits(KuCmsIcmGetColorDirectory(nullptr, text, &size_)); },
       {0, Bits(text), Bits(&size_)}, 9},
      {"EnumColorProfilesA",
       [&] { return Bits(KuCmsIcmEnumColorProfiles(nullptr, &filter_, buffer_, &size_, &intent_)); },
       {0, Bits(&filter_), Bits(buffer_), Bits(&size_), Bits(&intent_)}, 10},
  };
  StandInLog& log = Log("mscms.dll");
  for (const PassThrough& c : cases) {
    SCOPED_TRACE(c.entry);
    const size_t before = log.count;
    EXPECT_EQ(c.call(), c.answer);
    ASSERT_EQ(log.count, before + 1);
    const StandInCall& call = log.calls[before];
    EXPECT_STREQ(call.name, c.entry);
    EXPECT_EQ(std::vector<uintptr_t>(call.arguments, call.arguments + call.argumentCount), c.arguments);
  }
}

TEST_F(IcmRoute, MissingEntryPointsFailWithoutACall) {
  PROFILEHEADER header{};
  uint8_t results[2] = {};
  const HTRANSFORM transform = reinterpret_cast<HTRANSFORM>(uintptr_t{0x7e57});
  const std::vector<std::pair<const char*, std::function<BOOL()>>> cases = {
      {"IsColorProfileValid", [&] { return KuCmsIsProfileValid(profile_, &flag_); }},
      {"GetColorProfileHeader", [&] { return KuCmsGetProfileHeader(profile_, &header); }},
      {"IsColorProfileTagPresent", [&] { return KuCmsIsTagPresent(profile_, Sig("desc"), &flag_); }},
      {"SetColorProfileHeader", [&] { return KuCmsSetProfileHeader(profile_, &header); }},
      {"DeleteColorTransform", [&] { return KuCmsDeleteTransform(transform); }},
      {"CheckColors", [&] { return KuCmsCheckColors(transform, colors_, 2, kKuColorRGB, results); }},
      {"SelectCMM", [&] { return KuCmsSelectCMM(Sig("kuCM")); }},
  };
  StandInLog& log = Log("mscms.dll");
  for (const auto& [entry, call] : cases) {
    SCOPED_TRACE(entry);
    EXPECT_EQ(call(), 0);
  }
  EXPECT_EQ(log.count, 0u);
}

TEST_F(IcmRoute, UpdateAnswersTrueWithoutACall) {
  StandInLog& log = Log("mscms.dll");
  EXPECT_EQ(KuCmsUpdateProfile(profile_), 1);
  EXPECT_EQ(log.count, 0u);
}

TEST_F(IcmRoute, NullArgumentsFailBeforeAnyCall) {
  StandInLog& log = Log("mscms.dll");
  PROFILEHEADER header{};
  EXPECT_EQ(KuCmsIsProfileValid(profile_, nullptr), 0);
  EXPECT_EQ(KuCmsSetProfileHeader(nullptr, &header), 0);
  EXPECT_EQ(KuCmsSetProfileHeader(profile_, nullptr), 0);
  EXPECT_EQ(KuCmsSetProfileElementSize(nullptr, Sig("desc"), 4), 0);
  EXPECT_EQ(KuCmsSetProfileElement(nullptr, Sig("desc"), 0, &size_, buffer_), 0);
  EXPECT_EQ(KuCmsSetProfileElement(profile_, Sig("desc"), 0, nullptr, buffer_), 0);
  EXPECT_EQ(KuCmsSetProfileElement(profile_, Sig("desc"), 0, &size_, nullptr), 0);
  EXPECT_EQ(log.count, 0u);
}

TEST_F(IcmRoute, StoringAnElementSizesItFirst) {
  StandInLog& log = Log("mscms.dll");
  EXPECT_EQ(KuCmsSetProfileElement(profile_, Sig("cprt"), 0, &size_, buffer_), 7);
  ASSERT_EQ(log.count, 2u);
  EXPECT_STREQ(log.calls[0].name, "SetColorProfileElementSize");
  EXPECT_EQ(std::vector<uintptr_t>(log.calls[0].arguments, log.calls[0].arguments + 3),
            (std::vector<uintptr_t>{0x5150, Sig("cprt"), 20}));
  EXPECT_STREQ(log.calls[1].name, "SetColorProfileElement");
  EXPECT_EQ(std::vector<uintptr_t>(log.calls[1].arguments, log.calls[1].arguments + 5),
            (std::vector<uintptr_t>{0x5150, Sig("cprt"), 0, Bits(&size_), Bits(buffer_)}));
}

TEST_F(IcmRoute, StoringZeroBytesFailsAfterTheSizeStep) {
  StandInLog& log = Log("mscms.dll");
  uint32_t zero = 0;
  EXPECT_EQ(KuCmsSetProfileElement(profile_, Sig("cprt"), 0, &zero, buffer_), 0);
  ASSERT_EQ(log.count, 1u);
  EXPECT_STREQ(log.calls[0].name, "SetColorProfileElementSize");
  EXPECT_EQ(log.calls[0].arguments[2], 0u);
}

// ---------------------------------------------------------------- the engine route

class EngineRoute : public Binding {
 protected:
  void SetUp() override {
    Binding::SetUp();
    ReportNT4();
    ASSERT_EQ(SupportsICC20(1), 0);
  }
  void TearDown() override {
    if (profile_ != nullptr) KuCmsCloseProfile(profile_);
    Binding::TearDown();
  }

  HPROFILE NewMemoryProfile() {
    PROFILE memory{kKuProfileMemory, nullptr, 0};
    return KuCmsOpenProfile(&memory, 2, 1, 2);
  }

  BOOL Store(const char (&tag)[5], std::vector<uint8_t> bytes) {
    uint32_t size = static_cast<uint32_t>(bytes.size());
    return KuCmsSetProfileElement(profile_, Sig(tag), 0, &size, bytes.data());
  }

  // The element's size by a size query, or -1 when the query fails.
  int64_t SizeOf(const char (&tag)[5]) {
    uint32_t size = 0;
    BOOL reference = 1;
    if (!KuCmsGetProfileElement(profile_, Sig(tag), 0, &size, nullptr, &reference)) return -1;
    EXPECT_EQ(reference, 0);
    return size;
  }

  HPROFILE profile_ = nullptr;
};

TEST_F(EngineRoute, ElementsAreStoredQueriedAndRead) {
  profile_ = NewMemoryProfile();
  ASSERT_NE(profile_, nullptr);
  BOOL present = 7;
  EXPECT_EQ(KuCmsIsTagPresent(profile_, Sig("desc"), &present), 1);
  EXPECT_EQ(present, 0);

  ASSERT_EQ(Store("desc", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}), 1);
  EXPECT_EQ(KuCmsIsTagPresent(profile_, Sig("desc"), &present), 1);
  EXPECT_EQ(present, 1);
  EXPECT_EQ(SizeOf("desc"), 10);

  uint8_t bytes[10] = {};
  uint32_t size = 4;
  BOOL reference = 1;
  EXPECT_EQ(KuCmsGetProfileElement(profile_, Sig("desc"), 0, &size, bytes, &reference), 1);
  EXPECT_EQ(size, 4u);
  EXPECT_EQ(reference, 0);
  EXPECT_EQ(std::vector<uint8_t>(bytes, bytes + 5), (std::vector<uint8_t>{1, 2, 3, 4, 0}));
}

TEST_F(EngineRoute, AnAbsentTagFailsAndLeavesTheSize) {
  profile_ = NewMemoryProfile();
  ASSERT_NE(profile_, nullptr);
  uint32_t size = 99;
  uint8_t bytes[4];
  EXPECT_EQ(KuCmsGetProfileElement(profile_, Sig("wtpt"), 0, &size, bytes, nullptr), 0);
  EXPECT_EQ(size, 99u);
  EXPECT_EQ(KuCmsGetProfileElement(profile_, Sig("wtpt"), 0, nullptr, bytes, nullptr), 0);
}

TEST_F(EngineRoute, StoringZeroBytesFailsAfterTheSizeStep) {
  profile_ = NewMemoryProfile();
  ASSERT_NE(profile_, nullptr);
  ASSERT_EQ(Store("cprt", {1, 2, 3, 4, 5, 6}), 1);
  const uint8_t data[1] = {42};
  uint32_t zero = 0;
  EXPECT_EQ(KuCmsSetProfileElement(profile_, Sig("cprt"), 0, &zero, data), 0);
  // The size step refuses an element of no bytes, which could never be written back.
  EXPECT_EQ(SizeOf("cprt"), 6);

  uint32_t size = 4;
  EXPECT_EQ(KuCmsSetProfileElement(profile_, Sig("cprt"), 0, &size, nullptr), 0);
  EXPECT_EQ(KuCmsSetProfileElement(profile_, Sig("cprt"), 0, nullptr, &size), 0);
  EXPECT_EQ(SizeOf("cprt"), 6);
}

TEST_F(EngineRoute, HeadersAreCopiedAndReplaced) {
  profile_ = NewMemoryProfile();
  ASSERT_NE(profile_, nullptr);
  PROFILEHEADER header{};
  ASSERT_EQ(KuCmsGetProfileHeader(profile_, &header), 1);
  EXPECT_EQ(header.phClass, Sig("abst"));
  EXPECT_EQ(header.phDataColorSpace, Sig("GRAY"));

  header.phClass = Sig("mntr");
  header.phDateTime[0] = 1998;
  EXPECT_EQ(KuCmsSetProfileHeader(profile_, &header), 1);
  PROFILEHEADER again{};
  ASSERT_EQ(KuCmsGetProfileHeader(profile_, &again), 1);
  EXPECT_EQ(std::memcmp(&again, &header, sizeof header), 0);

  EXPECT_EQ(KuCmsSetProfileHeader(profile_, nullptr), 0);
  EXPECT_EQ(KuCmsGetProfileHeader(profile_, nullptr), 0);
  EXPECT_EQ(KuCmsGetProfileHeader(nullptr, &again), 0);
}

TEST_F(EngineRoute, ValidityReportsTheTestsAnswer) {
  profile_ = NewMemoryProfile();
  ASSERT_NE(profile_, nullptr);
  BOOL valid = 7;
  EXPECT_EQ(KuCmsIsProfileValid(profile_, &valid), 1);
  EXPECT_EQ(valid, 0);  // an abstract profile still lacks the common tags

  for (const uint32_t tag : {Sig("desc"), Sig("wtpt"), Sig("cprt")}) {
    uint32_t size = 4;
    const uint8_t bytes[4] = {1, 2, 3, 4};
    ASSERT_EQ(KuCmsSetProfileElement(profile_, tag, 0, &size, bytes), 1);
  }
  valid = 7;
  EXPECT_EQ(KuCmsIsProfileValid(profile_, &valid), 1);
  EXPECT_EQ(valid, 1);

  EXPECT_EQ(KuCmsIsProfileValid(profile_, nullptr), 0);
  valid = 7;
  EXPECT_EQ(KuCmsIsProfileValid(nullptr, &valid), 0);
  EXPECT_EQ(valid, 0);
}

TEST_F(EngineRoute, FileProfilesAreWrittenBackAndReopened) {
  const std::string path = (fs::path(dir_) / "written.icc").string();
  std::vector<char> name(path.begin(), path.end());
  name.push_back('\0');
  PROFILE file{kKuProfileFile, name.data(), static_cast<uint32_t>(name.size())};

  profile_ = KuCmsOpenProfile(&file, 2, 1, 2);  // read and write, create always
  ASSERT_NE(profile_, nullptr);
  ASSERT_EQ(Store("desc", {9, 8, 7, 6}), 1);
  EXPECT_EQ(KuCmsUpdateProfile(profile_), 1);
  EXPECT_EQ(KuCmsCloseProfile(profile_), 1);

  profile_ = KuCmsOpenProfile(&file, 1, 1, 3);  // read, open existing
  ASSERT_NE(profile_, nullptr);
  EXPECT_EQ(SizeOf("desc"), 4);
  EXPECT_EQ(Store("desc", {1}), 0);  // read only
}

TEST_F(EngineRoute, FailuresOfTheEngineAreFalse) {
  const std::string path = (fs::path(dir_) / "missing.icc").string();
  std::vector<char> name(path.begin(), path.end());
  name.push_back('\0');
  PROFILE file{kKuProfileFile, name.data(), static_cast<uint32_t>(name.size())};
  EXPECT_EQ(KuCmsOpenProfile(&file, 1, 1, 3), nullptr);
  EXPECT_EQ(KuCmsOpenProfile(nullptr, 1, 1, 3), nullptr);

  profile_ = NewMemoryProfile();
  ASSERT_NE(profile_, nullptr);
  ASSERT_EQ(Store("desc", {1, 2}), 1);
  EXPECT_EQ(KuCmsUpdateProfile(profile_), 0);  // a memory profile has no file to write to
  EXPECT_EQ(KuCmsCloseProfile(nullptr), 0);
  EXPECT_EQ(KuCmsUpdateProfile(nullptr), 0);
}

}  // namespace
