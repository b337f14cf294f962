// Profile menus filled into a real combo box (combo_box.h): the library's
// search records and hand-made ones, on each route. Nothing here shows a
// message box, which would wait on this program's desktop.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "combo_box.h"
#include "library.h"
#include "loader.h"
#include "tintex/tintex.h"

namespace {

uint32_t Sig(const char (&text)[5]) {
  return uint32_t{static_cast<uint8_t>(text[0])} << 24 | uint32_t{static_cast<uint8_t>(text[1])} << 16 |
         uint32_t{static_cast<uint8_t>(text[2])} << 8 | uint32_t{static_cast<uint8_t>(text[3])};
}

using Builder = uint32_t (*)(KuProfileSearchRecord*);

KuEnumTypeV2 Filter(uint32_t fields, uint32_t deviceClass, uint32_t colorSpace) {
  KuEnumTypeV2 filter{};
  filter.dwSize = sizeof filter;
  filter.dwVersion = kKuEnumTypeVersion2;
  filter.dwFields = fields;
  filter.dwClass = deviceClass;
  filter.dwDataColorSpace = colorSpace;
  return filter;
}

// A record of the given entries and filters, as a host fills one.
KuProfileSearchRecord Record(bool none, bool defaultProfile, bool nonIcc, const std::vector<KuEnumTypeV2>& filters) {
  KuProfileSearchRecord record{};
  record.addNone = none;
  record.addDefaultSystemProfile = defaultProfile;
  record.addNonIccProfiles = nonIcc;
  record.filterCount = static_cast<uint32_t>(filters.size());
  for (size_t i = 0; i < filters.size(); ++i) record.filters[i] = filters[i];
  return record;
}

struct MenuCase {
  const char* name;
  Builder builder;  // the library's record when not null, else this one
  KuProfileSearchRecord record;
  std::vector<std::string> entries;
};

void ExpectMenus(const Library& library, const std::vector<MenuCase>& cases) {
  for (const MenuCase& c : cases) {
    SCOPED_TRACE(c.name);
    KuProfileSearchRecord record = c.record;
    if (c.builder != nullptr) {
      ASSERT_EQ(c.builder(&record), 0u);
    }
    EXPECT_EQ(AppendedEntries(library, record), c.entries);
  }
}

// Wine's colour directory holds one profile, an sRGB monitor profile.
constexpr char kSystemSrgb[] = "C:\\windows\\system32\\spool\\drivers\\color\\srgb color space profile.icm";

#ifdef TINTEX_ENGINE_ROUTE

// The prefix reports NT 4.0 to this program. The colour directory comes from
// KU_COLOR (no default profile is set meanwhile: ctest keeps the engine-route
// programs apart), set in the C runtime's environment, which the library
// reads. Only "*.icm" files that open as profiles are listed.
TEST(WindowsProfileMenu, TheEngineRouteListsTheProfilesOfTheColourDirectory) {
  const std::string colours = win::MakeTempDirectory();
  ASSERT_FALSE(colours.empty());
  ASSERT_TRUE(CopyFileA(kSystemSrgb, (colours + "\\Monitor.ICM").c_str(), FALSE));
  ASSERT_TRUE(CopyFileA(kSystemSrgb, (colours + "\\Printer.icc").c_str(), FALSE));
  ASSERT_TRUE(win::WriteText(colours + "\\Notes.icm", "not a profile"));
  ASSERT_EQ(_putenv_s("KU_COLOR", colours.c_str()), 0);
  {
    Library library({});
    ASSERT_TRUE(library.loaded());
    ASSERT_EQ(TINTEX_ENTRY(library, SupportsICC20)(1), 0);
    ExpectMenus(
        library,
        {
            {"every fixed entry, two filters",
             nullptr,
             Record(true, true, true, {Filter(ET_DATACOLORSPACE, 0, Sig("RGB ")), Filter(ET_CLASS, Sig("prtr"), 0)}),
             {"None", "Default System Profile", "RGB: Monitor", "Non-ICC Profiles ..."}},
            {"no entries", nullptr, Record(false, false, false, {}), {}},
            {"gamut viewer",
             TINTEX_ENTRY(library, KuIccBuildGamutViewerSearchRecord),
             {},
             {"None", "Default System Profile", "Monitor"}},
            {"document", TINTEX_ENTRY(library, KuIccBuildDocumentSearchRecord), {}, {"None", "Non-ICC Profiles ..."}},
            {"profile viewer", TINTEX_ENTRY(library, KuIccBuildProfileViewerSearchRecord), {}, {"None"}},
        });
  }
  _putenv_s("KU_COLOR", "");
  win::RemoveTree(colours);
}

#else

// Wine's default version: the profiles come from Wine's mscms.dll. Its
// EnumColorProfilesA takes only version 3 records (88 bytes, 0x300), as a
// host declares them with the system's header, and refuses the version 2
// filters of the library's search records: those menus keep their fixed
// entries only. (The stand-in tests list profiles through version 2 filters.)
TEST(WindowsProfileMenu, TheIcmRouteTakesTheSystemsRecordAndKeepsTheFixedEntriesOfRefusedOnes) {
  Library library({});
  ASSERT_TRUE(library.loaded());
  ASSERT_EQ(TINTEX_ENTRY(library, SupportsICC20)(1), 1);

  ENUMTYPE monitors{};
  monitors.dwSize = sizeof monitors;
  monitors.dwVersion = ENUM_TYPE_VERSION;
  monitors.dwFields = ET_CLASS;
  monitors.dwClass = Sig("mntr");
  char names[512] = "";
  uint32_t size = sizeof names;
  uint32_t count = 0;
  ASSERT_NE(
      TINTEX_ENTRY(library, PvEnumColorProfiles)(nullptr, &monitors, reinterpret_cast<uint8_t*>(names), &size, &count),
      0);
  EXPECT_EQ(count, 1u);
  EXPECT_STRCASEEQ(names, "sRGB Color Space Profile.icm");

  ExpectMenus(
      library,
      {
          {"every fixed entry, a colour space filter",
           nullptr,
           Record(true, true, true, {Filter(ET_DATACOLORSPACE, 0, Sig("RGB "))}),
           {"None", "Default System Profile", "Non-ICC Profiles ..."}},
          {"gamut viewer",
           TINTEX_ENTRY(library, KuIccBuildGamutViewerSearchRecord),
           {},
           {"None", "Default System Profile"}},
          {"document", TINTEX_ENTRY(library, KuIccBuildDocumentSearchRecord), {}, {"None", "Non-ICC Profiles ..."}},
      });
}

#endif

}  // namespace
