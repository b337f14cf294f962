// The ICM 2.0 route against a stand-in mscms.dll (tests/windows/mscms_stand_in.cpp),
// which Wine loads in place of its own under WINEDLLOVERRIDES=mscms=n,b: the
// arguments each entry point receives through its calling convention, answers
// that Wine's own module cannot give (a gamut check, profiles listed through
// version 2 filters, into a real combo box), and entry points that are missing.
// Included in the order of a host that uses the system's ICM 2.0 header too.
#include <gtest/gtest.h>

#include <windows.h>
#include <icm.h>

#include <string>
#include <vector>

#include "combo_box.h"
#include "library.h"
#include "stand_in_log.h"
#include "tintex/tintex.h"

namespace {

uintptr_t Bits(const void* pointer) { return reinterpret_cast<uintptr_t>(pointer); }

uint32_t Sig(const char (&text)[5]) {
  return uint32_t{static_cast<uint8_t>(text[0])} << 24 | uint32_t{static_cast<uint8_t>(text[1])} << 16 |
         uint32_t{static_cast<uint8_t>(text[2])} << 8 | uint32_t{static_cast<uint8_t>(text[3])};
}

class StandInRoute : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(library_.loaded());
    ASSERT_EQ(TINTEX_ENTRY(library_, SupportsICC20)(1), 1);
    // The library loaded the stand-in beside it; this is the same module.
    module_ = GetModuleHandleA("mscms.dll");
    ASSERT_NE(module_, nullptr);
    StandInLog* (*calls)() = StandIn<StandInLog*()>("StandInCalls");
    ASSERT_NE(calls, nullptr) << "Wine's own mscms.dll was loaded";
    log_ = calls();
    filter_ = StandIn<const ENUMTYPEA*(size_t)>("StandInFilter");
  }

  // An export of the stand-in beyond mscms.dll's own.
  template <class Function>
  Function* StandIn(const char* name) const {
    return reinterpret_cast<Function*>(reinterpret_cast<void*>(GetProcAddress(module_, name)));
  }

  std::vector<uintptr_t> Arguments(size_t call) const {
    return {log_->calls[call].arguments, log_->calls[call].arguments + log_->calls[call].argumentCount};
  }

  HPROFILE Open(const std::string& path, uint32_t mode = 2) {
    path_ = path;
    location_ = PROFILE{kKuProfileFile, path_.data(), static_cast<DWORD>(path_.size() + 1)};
    HPROFILE profile = nullptr;
    EXPECT_EQ(TINTEX_ENTRY(library_, KuIccOpenProfile)(&profile, &location_, mode), 0u) << path;
    return profile;
  }

  Library library_{{}, true, {TINTEX_MSCMS_STAND_IN}};
  HMODULE module_ = nullptr;
  StandInLog* log_ = nullptr;
  const ENUMTYPEA* (*filter_)(size_t) = nullptr;
  std::string path_;
  PROFILE location_{};
};

TEST_F(StandInRoute, OpeningPassesTheLocationAndEachModesAccessAndCreation) {
  struct Case {
    uint32_t mode;
    uintptr_t access, creation;
  };
  for (const Case& c : {Case{0, PROFILE_READWRITE, CREATE_ALWAYS}, Case{1, PROFILE_READWRITE, OPEN_EXISTING},
                        Case{2, PROFILE_READ, OPEN_EXISTING}}) {
    SCOPED_TRACE(c.mode);
    const size_t before = log_->count;
    EXPECT_EQ(Bits(Open("C:\\p\\rgb.icm", c.mode)), 0x5150u);
    ASSERT_EQ(log_->count, before + 1);
    EXPECT_STREQ(log_->calls[before].name, "OpenColorProfileA");
    EXPECT_EQ(Arguments(before), (std::vector<uintptr_t>{Bits(&location_), c.access, FILE_SHARE_READ, c.creation}));
  }
  const size_t before = log_->count;
  HPROFILE untouched = reinterpret_cast<HPROFILE>(uintptr_t{1});
  EXPECT_EQ(TINTEX_ENTRY(library_, KuIccOpenProfile)(&untouched, &location_, 3), 2u);
  EXPECT_EQ(log_->count, before);
}

// The whole life of a transform: both headers, the transform of the stand-in's
// small handle, colours translated in place and checked, one colour at a time.
TEST_F(StandInRoute, TransformsReachTheModuleWithTheLibrarysArguments) {
  HPROFILE rgb = Open("C:\\p\\rgb.icm");
  HPROFILE cmyk = Open("C:\\p\\cmyk.icm");
  log_->count = 0;
  KuTransform* transform = nullptr;
  ASSERT_EQ(TINTEX_ENTRY(library_, KuIccCreateTransform)(&transform, rgb, cmyk, INTENT_RELATIVE_COLORIMETRIC), 0u);
  ASSERT_NE(transform, nullptr);
  EXPECT_EQ(Bits(transform->transform), 7u);
  EXPECT_EQ(transform->inputType, static_cast<uint32_t>(COLOR_RGB));
  EXPECT_EQ(transform->outputType, static_cast<uint32_t>(COLOR_CMYK));
  ASSERT_EQ(log_->count, 3u);
  EXPECT_STREQ(log_->calls[0].name, "GetColorProfileHeader");
  EXPECT_STREQ(log_->calls[1].name, "GetColorProfileHeader");
  EXPECT_STREQ(log_->calls[2].name, "CreateMultiProfileTransform");
  // Source and destination, one intent, flags 3, the preferred module's index 1.
  EXPECT_EQ(Arguments(2), (std::vector<uintptr_t>{Bits(rgb), Bits(cmyk), 2, INTENT_RELATIVE_COLORIMETRIC, 1, 3, 1}));

  COLOR colors[2] = {};
  colors[0].rgb = {0x1000, 0x2000, 0x3000};
  colors[1].rgb = {0xFFFF, 0, 0x8000};
  log_->count = 0;
  ASSERT_EQ(TINTEX_ENTRY(library_, KuIccMatchColors)(transform, 2, colors), 0u);
  ASSERT_EQ(log_->count, 1u);
  EXPECT_STREQ(log_->calls[0].name, "TranslateColors");
  EXPECT_EQ(Arguments(0), (std::vector<uintptr_t>{7, Bits(colors), 2, COLOR_RGB, Bits(colors), COLOR_CMYK}));
  EXPECT_EQ(colors[0].cmyk.cyan, 0xEFFF);
  EXPECT_EQ(colors[0].cmyk.magenta, 0xDFFF);
  EXPECT_EQ(colors[0].cmyk.yellow, 0xCFFF);
  EXPECT_EQ(colors[0].cmyk.black, 0x1000);
  EXPECT_EQ(colors[1].cmyk.cyan, 0);
  EXPECT_EQ(colors[1].cmyk.black, 0xFFFF);

  // Wine's own CheckColors is a stub; the stand-in answers, and an odd red word is out of gamut.
  struct Check {
    WORD red;
    bool outside;
  };
  for (const Check& c : {Check{0x1001, true}, Check{0x1000, false}}) {
    SCOPED_TRACE(c.red);
    COLOR color{};
    color.rgb = {c.red, 0, 0};
    uint32_t bits = 0;
    ASSERT_EQ(TINTEX_ENTRY(library_, KuIccCheckColors)(transform, 1, &color, &bits), 0u);
    EXPECT_EQ(TINTEX_ENTRY(library_, KuIccIsOutOfGamut)(&bits, 0) != 0, c.outside);
  }
  EXPECT_STREQ(log_->calls[log_->count - 1].name, "CheckColors");
  EXPECT_EQ(Arguments(log_->count - 1)[3], static_cast<uintptr_t>(COLOR_RGB));

  EXPECT_EQ(TINTEX_ENTRY(library_, KuIccDeleteTransform)(transform), 0u);
  EXPECT_STREQ(log_->calls[log_->count - 1].name, "DeleteColorTransform");
  EXPECT_EQ(Arguments(log_->count - 1), (std::vector<uintptr_t>{7}));
  EXPECT_EQ(TINTEX_ENTRY(library_, KuIccCloseProfile)(rgb), 0u);
  EXPECT_EQ(TINTEX_ENTRY(library_, KuIccCloseProfile)(cmyk), 0u);
  EXPECT_STREQ(log_->calls[log_->count - 1].name, "CloseColorProfile");
}

// The stand-in has no IsColorProfileValid, IsColorProfileTagPresent or SelectCMM:
// those answers are false, and only the header is read. A write-back needs no
// call on this route.
TEST_F(StandInRoute, MissingEntryPointsAnswerFalseWithoutACall) {
  HPROFILE profile = Open("C:\\p\\rgb.icm");
  log_->count = 0;
  KaBool cmm = 1;
  EXPECT_EQ(TINTEX_ENTRY(library_, KuIccIsValidProfile)(profile, &cmm), 0);
  EXPECT_EQ(cmm, 0);
  EXPECT_EQ(TINTEX_ENTRY(library_, KuIccProfileElementExists)(profile, Sig("desc")), 0);
  EXPECT_EQ(TINTEX_ENTRY(library_, KuIccUpdateProfile)(profile), 0u);
  ASSERT_EQ(log_->count, 1u);
  EXPECT_STREQ(log_->calls[0].name, "GetColorProfileHeader");
}

// An element is sized first, then stored whole from offset 0 in the profile's
// (big-endian) byte order.
TEST_F(StandInRoute, StoringAnElementSizesItFirstAndWritesItBigEndian) {
  HPROFILE profile = Open("C:\\p\\rgb.icm");
  log_->count = 0;
  const CIEXYZ white{0x0000F6D6, 0x00010000, -2};
  ASSERT_EQ(TINTEX_ENTRY(library_, KuIccSetPrimary)(profile, Sig("wtpt"), &white), 0u);
  ASSERT_EQ(log_->count, 2u);
  EXPECT_STREQ(log_->calls[0].name, "SetColorProfileElementSize");
  EXPECT_EQ(Arguments(0), (std::vector<uintptr_t>{0x5150, Sig("wtpt"), 20}));
  EXPECT_STREQ(log_->calls[1].name, "SetColorProfileElement");
  EXPECT_EQ(Arguments(1)[3], 20u);
  const auto element = StandIn<const BYTE*(DWORD*)>("StandInElement");
  ASSERT_NE(element, nullptr);
  DWORD size = 0;
  const BYTE* bytes = element(&size);
  EXPECT_EQ(std::vector<BYTE>(bytes, bytes + size),
            (std::vector<BYTE>{'X',  'Y',  'Z',  ' ',  0,    0,    0,    0,    0x00, 0x00,
                               0xF6, 0xD6, 0x00, 0x01, 0x00, 0x00, 0xFF, 0xFF, 0xFF, 0xFE}));
}

TEST_F(StandInRoute, TheDirectoryAndTheDefaultProfileAreTheModules) {
  char directory[MAX_PATH] = "";
  uint32_t size = sizeof directory;
  ASSERT_NE(TINTEX_ENTRY(library_, PvGetColorDirectory)(nullptr, directory, &size), 0);
  EXPECT_STREQ(directory, "C:\\stand-in\\color");
  EXPECT_EQ(size, sizeof "C:\\stand-in\\color");

  log_->count = 0;
  HPROFILE monitor = nullptr;
  ASSERT_EQ(TINTEX_ENTRY(library_, KuIccGetDefaultMonitorProfile)(&monitor), 0u);
  EXPECT_EQ(Bits(monitor), 0x5150u);
  ASSERT_EQ(log_->count, 3u);
  EXPECT_STREQ(log_->calls[0].name, "GetStandardColorSpaceProfileA");
  EXPECT_EQ(Arguments(0)[0], 0u);
  EXPECT_EQ(Arguments(0)[1], Sig("RGB "));
  EXPECT_EQ(Arguments(0)[2], 0u);  // the size first
  EXPECT_STREQ(log_->calls[1].name, "GetStandardColorSpaceProfileA");
  EXPECT_NE(Arguments(1)[2], 0u);
  EXPECT_STREQ(log_->calls[2].name, "OpenColorProfileA");
  const auto opened = StandIn<const char*()>("StandInOpenedPath");
  ASSERT_NE(opened, nullptr);
  EXPECT_STREQ(opened(), "C:\\stand-in\\color\\monitor.icm");
  EXPECT_EQ(Arguments(2)[1], static_cast<uintptr_t>(PROFILE_READ));
  EXPECT_EQ(Arguments(2)[3], static_cast<uintptr_t>(OPEN_EXISTING));
  EXPECT_EQ(TINTEX_ENTRY(library_, KuIccCloseProfile)(monitor), 0u);
}

// Through version 2 filters the stand-in lists its two profiles, each name
// without ".icm" in any case, after the prefix of the filter's colour space.
TEST_F(StandInRoute, MenusListTheModulesProfilesUnderThePrefixOfTheFiltersSpace) {
  KuProfileSearchRecord record{};
  ASSERT_EQ(TINTEX_ENTRY(library_, KuIccBuildDocumentSearchRecord)(&record), 0u);
  EXPECT_EQ(AppendedEntries(library_, record),
            (std::vector<std::string>{"None", "CMYK: Press", "CMYK: Proof", "Non-ICC Profiles ..."}));
}

// A search record's filters are version 2 records; the module receives each as
// the system's ENUMTYPE with the fields of the record and nothing past them.
TEST_F(StandInRoute, SearchRecordFiltersReachTheModuleAsVersionTwoRecords) {
  ASSERT_NE(filter_, nullptr);
  KuProfileSearchRecord record;
  std::memset(&record, 0xAB, sizeof record);
  ASSERT_EQ(TINTEX_ENTRY(library_, KuIccBuildProfileViewerSearchRecord)(&record), 0u);
  ASSERT_EQ(record.filterCount, 3u);
  log_->count = 0;
  // No window: the entries go nowhere, the searches are what is looked at.
  EXPECT_EQ(TINTEX_ENTRY(library_, KuIccAppendProfileMenu)(nullptr, &record), 0u);
  ASSERT_EQ(log_->count, 3u);
  const uint32_t spaces[3] = {Sig("CMYK"), Sig("RGB "), Sig("MCH6")};
  for (size_t i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    EXPECT_STREQ(log_->calls[i].name, "EnumColorProfilesA");
    const ENUMTYPEA* filter = filter_(i);
    ASSERT_NE(filter, nullptr);
    EXPECT_EQ(filter->dwSize, 84u);
    EXPECT_EQ(filter->dwVersion, 0x200u);
    EXPECT_EQ(filter->dwFields, static_cast<DWORD>(ET_CLASS | ET_DATACOLORSPACE));
    EXPECT_EQ(filter->dwClass, Sig("prtr"));
    EXPECT_EQ(filter->dwDataColorSpace, spaces[i]);
    // The field past the version 2 record is not the record's.
    EXPECT_EQ(filter->dwDeviceClass, 0u);
  }
}

}  // namespace
