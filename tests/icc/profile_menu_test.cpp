// Combo boxes filled with profile names, and the menus' search records on
// both routes.
#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "directory_fixture.h"
#include "platform/platform.h"
#include "platform/test_hooks.h"

namespace {

namespace fs = std::filesystem;

using Entries = std::vector<std::string>;

class ProfileMenu : public DirectoryTest {
 protected:
  void SetUp() override {
    DirectoryTest::SetUp();
    control_ = platform::CreateListControl();
    UseColorDirectory();
  }
  void TearDown() override {
    platform::DestroyListControl(control_);
    DirectoryTest::TearDown();
  }

  Entries Fill(const KuProfileSearchRecord& record) {
    EXPECT_EQ(KuIccAppendProfileMenu(control_, &record), 0u);
    Entries entries;
    for (size_t i = 0; i < platform::ListControlCount(control_); ++i) {
      entries.emplace_back(platform::ListControlString(control_, i));
    }
    return entries;
  }

  static KuProfileSearchRecord Record(bool none, bool system, bool nonIcc, std::vector<ENUMTYPE> filters) {
    KuProfileSearchRecord record{};
    record.addNone = none;
    record.addDefaultSystemProfile = system;
    record.addNonIccProfiles = nonIcc;
    record.filterCount = static_cast<uint32_t>(filters.size());
    for (size_t i = 0; i < filters.size(); ++i) record.filters[i] = filters[i];
    return record;
  }

  static ENUMTYPE Filter(uint32_t fields, const char* deviceClass, const char* space) {
    ENUMTYPE filter{};
    filter.dwSize = sizeof filter;
    filter.dwVersion = ENUM_TYPE_VERSION;
    filter.dwFields = fields;
    filter.dwClass = Signature(deviceClass);
    filter.dwDataColorSpace = Signature(space);
    return filter;
  }

  void* control_ = nullptr;
};

TEST_F(ProfileMenu, TheFixedEntriesComeInTheirOrder) {
  EXPECT_EQ(Fill(Record(true, true, true, {})),
            (Entries{"None", "Default System Profile", "Non-ICC Profiles ..."}));
}

TEST_F(ProfileMenu, EachFixedEntryOnlyWhenAskedFor) {
  EXPECT_EQ(Fill(Record(false, true, false, {})), Entries{"Default System Profile"});
  platform::DestroyListControl(control_);
  control_ = platform::CreateListControl();
  EXPECT_EQ(Fill(Record(false, false, false, {})), Entries{});
}

TEST_F(ProfileMenu, ProfilesAreListedWithoutTheirExtensionAndWithTheSpacesPrefix) {
  Copy(kSrgbProfile, "Monitor.ICM");
  Copy(kSrgbProfile, "Printer.icc");
  EXPECT_EQ(Fill(Record(false, false, false, {Filter(ET_DATACOLORSPACE, "mntr", "RGB ")})),
            Entries{"RGB: Monitor"});
}

TEST_F(ProfileMenu, WithoutAColourSpaceFilterThereIsNoPrefix) {
  Copy(kSrgbProfile, "Monitor.ICM");
  Copy(kCmykProfile, "Press.icm");
  EXPECT_EQ(Fill(Record(true, false, true,
                        {Filter(ET_CLASS, "prtr", "RGB "), Filter(ET_CLASS, "mntr", "CMYK")})),
            (Entries{"None", "Press", "Monitor", "Non-ICC Profiles ..."}));
}

struct SpacePrefix {
  const char* space;
  const char* entry;
};

class MenuPrefix : public ProfileMenu, public ::testing::WithParamInterface<SpacePrefix> {};

TEST_P(MenuPrefix, TheDataColourSpaceNamesThePrefix) {
  const fs::path profile = Copy(kSrgbProfile, "P.icm");
  PatchHeader(profile, 16, Signature(GetParam().space));
  EXPECT_EQ(Fill(Record(false, false, false, {Filter(ET_DATACOLORSPACE, "mntr", GetParam().space)})),
            Entries{GetParam().entry});
}

INSTANTIATE_TEST_SUITE_P(
    Spaces, MenuPrefix,
    ::testing::Values(SpacePrefix{"XYZ ", "XYZ: P"}, SpacePrefix{"Yxy ", "Yxy: P"}, SpacePrefix{"RGB ", "RGB: P"},
                      SpacePrefix{"MCH5", "MCH5: P"}, SpacePrefix{"MCH6", "MCH6: P"},
                      SpacePrefix{"MCH7", "MCH7: P"}, SpacePrefix{"MCH8", "MCH8: P"}, SpacePrefix{"Luv ", "Luv: P"},
                      SpacePrefix{"Lab ", "Lab: P"}, SpacePrefix{"HSV ", "HSV: P"}, SpacePrefix{"HLS ", "HLS: P"},
                      SpacePrefix{"GRAY", "GRAY: P"}, SpacePrefix{"CMYK", "CMYK: P"}, SpacePrefix{"CMY ", "CMY: P"},
                      // Spaces without a prefix.
                      SpacePrefix{"YCbr", "P"}, SpacePrefix{"4CLR", "P"}),
    [](const auto& info) {
      std::string name;
      for (const char c : std::string(info.param.space)) name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
      return name;
    });

TEST_F(ProfileMenu, AtMostThreeFiltersAreSearched) {
  Copy(kSrgbProfile, "Monitor.icm");
  KuProfileSearchRecord record = Record(false, false, false,
                                        {Filter(ET_CLASS, "mntr", ""), Filter(ET_CLASS, "mntr", ""),
                                         Filter(ET_CLASS, "mntr", "")});
  record.filterCount = 7;
  EXPECT_EQ(Fill(record), (Entries{"Monitor", "Monitor", "Monitor"}));
}

TEST_F(ProfileMenu, ANullRecordAddsNothing) {
  EXPECT_EQ(KuIccAppendProfileMenu(control_, nullptr), 0u);
  EXPECT_EQ(platform::ListControlCount(control_), 0u);
}

// ---------------------------------------------------------------- search records

KuProfileSearchRecord Scribbled() {
  KuProfileSearchRecord record;
  std::memset(&record, 0xAB, sizeof record);
  return record;
}

void ExpectInitialised(const KuProfileSearchRecord& record) {
  for (const ENUMTYPE& filter : record.filters) {
    EXPECT_EQ(filter.dwSize, sizeof(ENUMTYPE));
    EXPECT_EQ(filter.dwVersion, 0x200u);
    // The fields no builder sets are left as they were.
    EXPECT_EQ(filter.dwModel, 0xABABABABu);
    EXPECT_EQ(filter.dwCreator, 0xABABABABu);
  }
}

TEST_F(ProfileMenu, OnTheEngineRouteTheBuildersSearchMonitorsOrNothing) {
  Copy(kSrgbProfile, "Monitor.icm");
  Copy(kCmykProfile, "Press.icm");

  KuProfileSearchRecord gamut = Scribbled();
  EXPECT_EQ(KuIccBuildGamutViewerSearchRecord(&gamut), 0u);
  ExpectInitialised(gamut);
  EXPECT_EQ(gamut.filterCount, 1u);
  EXPECT_EQ(gamut.filters[0].dwFields, uint32_t{ET_CLASS});
  EXPECT_EQ(gamut.filters[0].dwClass, Signature("mntr"));
  EXPECT_EQ(gamut.filters[1].dwFields, 0u);
  EXPECT_EQ(gamut.filters[2].dwFields, 0u);
  EXPECT_EQ(Fill(gamut), (Entries{"None", "Default System Profile", "Monitor"}));

  platform::DestroyListControl(control_);
  control_ = platform::CreateListControl();
  KuProfileSearchRecord document = Scribbled();
  EXPECT_EQ(KuIccBuildDocumentSearchRecord(&document), 0u);
  ExpectInitialised(document);
  EXPECT_EQ(document.filterCount, 0u);
  EXPECT_EQ(Fill(document), (Entries{"None", "Non-ICC Profiles ..."}));

  platform::DestroyListControl(control_);
  control_ = platform::CreateListControl();
  KuProfileSearchRecord viewer = Scribbled();
  EXPECT_EQ(KuIccBuildProfileViewerSearchRecord(&viewer), 0u);
  ExpectInitialised(viewer);
  EXPECT_EQ(viewer.filterCount, 0u);
  EXPECT_EQ(Fill(viewer), Entries{"None"});
}

TEST_F(ProfileMenu, OnTheIcmRouteTheBuildersSearchPrinters) {
  platform::test::SetModuleDirectory(dir_.c_str());
  fs::copy_file(TINTEX_MSCMS_STAND_IN, dir_ / "libmscms.so");
  const platform::OsVersion nt5{platform::kPlatformWin32NT, 5, 0};
  platform::test::SetReportedVersion(&nt5);

  KuProfileSearchRecord gamut = Scribbled();
  KuIccBuildGamutViewerSearchRecord(&gamut);
  ExpectInitialised(gamut);
  EXPECT_TRUE(gamut.addNone && gamut.addDefaultSystemProfile && !gamut.addNonIccProfiles);
  ASSERT_EQ(gamut.filterCount, 2u);
  EXPECT_EQ(gamut.filters[0].dwClass, Signature("mntr"));
  EXPECT_EQ(gamut.filters[1].dwFields, uint32_t{ET_CLASS});
  EXPECT_EQ(gamut.filters[1].dwClass, Signature("prtr"));

  KuProfileSearchRecord document = Scribbled();
  KuIccBuildDocumentSearchRecord(&document);
  ExpectInitialised(document);
  EXPECT_TRUE(document.addNone && !document.addDefaultSystemProfile && document.addNonIccProfiles);
  ASSERT_EQ(document.filterCount, 1u);
  EXPECT_EQ(document.filters[0].dwFields, 0x60u);
  EXPECT_EQ(document.filters[0].dwClass, Signature("prtr"));
  EXPECT_EQ(document.filters[0].dwDataColorSpace, Signature("CMYK"));

  KuProfileSearchRecord viewer = Scribbled();
  KuIccBuildProfileViewerSearchRecord(&viewer);
  ExpectInitialised(viewer);
  EXPECT_TRUE(viewer.addNone && !viewer.addDefaultSystemProfile && !viewer.addNonIccProfiles);
  ASSERT_EQ(viewer.filterCount, 3u);
  const char* spaces[] = {"CMYK", "RGB ", "MCH6"};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(viewer.filters[i].dwFields, 0x60u);
    EXPECT_EQ(viewer.filters[i].dwClass, Signature("prtr"));
    EXPECT_EQ(viewer.filters[i].dwDataColorSpace, Signature(spaces[i]));
  }
}

}  // namespace
