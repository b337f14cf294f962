// The default profile opened as the monitor's, and its name, checked
// against lcms2's reading of the same file.
#include <gtest/gtest.h>
#include <lcms2.h>

#include <string>

#include "directory_fixture.h"

namespace {

// Each test stores some default profile, or none, and then opens it as the monitor's profile or
// asks for its name. The expected name comes from lcms2 reading the same file through this helper,
// which gives an empty string when the file cannot be opened. Failures answer 2, with a null
// handle and, where the string has room, an emptied name.
std::string LcmsDescription(const std::string& path) {
  const cmsHPROFILE profile = cmsOpenProfileFromFile(path.c_str(), "r");
  if (profile == nullptr) return "";
  char text[512] = {};
  cmsGetProfileInfoASCII(profile, cmsInfoDescription, "en", "US", text, sizeof text);
  cmsCloseProfile(profile);
  return text;
}

using DefaultMonitor = DirectoryTest;

TEST_F(DefaultMonitor, OpensTheDefaultProfileForReading) {
  StoreDefaultProfile(Copy(kSrgbProfile, "Monitor.icm").string());
  HPROFILE profile = nullptr;
  ASSERT_EQ(KuIccGetDefaultMonitorProfile(&profile), 0u);
  ASSERT_NE(profile, nullptr);
  PROFILEHEADER header{};
  EXPECT_EQ(KuIccGetProfileHeader(profile, &header), 0u);
  EXPECT_EQ(header.phClass, Signature("mntr"));
  EXPECT_EQ(header.phDataColorSpace, Signature("RGB "));
  // Opened for reading: no element can be stored.
  EXPECT_EQ(KuIccSetName(profile, "changed", 0), 2u);
  // The caller owns the opened handle and has to close it.
  EXPECT_EQ(KuIccCloseProfile(profile), 0u);
}

TEST_F(DefaultMonitor, TheNameIsTheProfilesDescription) {
  for (const char* source : {kSrgbProfile, kClayProfile}) {
    const std::string path = Copy(source, "Monitor.icm").string();
    StoreDefaultProfile(path);
    // Starts with other text, so a name that was never written would be noticed.
    KoString name("old");
    EXPECT_EQ(KuIccGetDefaultMonitorName(&name), 0u) << source;
    const std::string expected = LcmsDescription(path);
    // The helper answers "" on failure; stopping here keeps two empty names from passing as a
    // match.
    ASSERT_FALSE(expected.empty());
    EXPECT_EQ(std::string(name.GetText()), expected) << source;
  }
}

struct MissingDefault {
  const char* name;
  int setup;  // 0 no key, 1 a missing file, 2 a file that is no profile, 3 not a string
};

class NoDefaultMonitor : public DirectoryTest, public ::testing::WithParamInterface<MissingDefault> {};

// The handle and the name are asked for separately, and both must fail. The name starts out filled
// so that the clearing can be seen.
TEST_P(NoDefaultMonitor, FailsWith2AndAnEmptyName) {
  switch (GetParam().setup) {
    case 1:
      StoreDefaultProfile((colorDir_ / "absent.icm").string());
      break;
    case 2:
      WriteFile("text.icm", "no profile here");
      // The file exists and can be read, so the failure has to come from its content.
      StoreDefaultProfile((colorDir_ / "text.icm").string());
      break;
    case 3:
      StoreDefaultValue("dword:00000007");
      break;
    default:
      break;
  }
  HPROFILE profile = nullptr;
  EXPECT_EQ(KuIccGetDefaultMonitorProfile(&profile), 2u);
  EXPECT_EQ(profile, nullptr);
  KoString name("old name");
  EXPECT_EQ(KuIccGetDefaultMonitorName(&name), 2u);
  EXPECT_EQ(name.GetLength(), 0u);
  EXPECT_STREQ(name.GetText(), "");
}

INSTANTIATE_TEST_SUITE_P(Cases, NoDefaultMonitor,
                         ::testing::Values(MissingDefault{"NoKey", 0}, MissingDefault{"MissingFile", 1},
                                           MissingDefault{"NotAProfile", 2}, MissingDefault{"NotAString", 3}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(DefaultMonitor, AProfileWithoutADescriptionGivesAnEmptyName) {
  const std::string path = (colorDir_ / "Plain.icm").string();
  // The location only points at path's characters, so path must outlive it. The size includes the
  // NUL.
  const PROFILE location{kKuProfileFile, const_cast<char*>(path.c_str()), static_cast<uint32_t>(path.size() + 1)};
  HPROFILE created = nullptr;
  ASSERT_EQ(KuIccNewProfile(&created, &location), 0u);
  ASSERT_EQ(KuIccInitProfile(created, Signature("mntr"), Signature("RGB "), Signature("kuCM"), Signature("XYZ "), 0, 0),
            0u);
  // The update comes before the close and before the path is stored, so that the finished file is
  // on disk when the name is looked up.
  ASSERT_EQ(KuIccUpdateProfile(created), 0u);
  ASSERT_EQ(KuIccCloseProfile(created), 0u);

  StoreDefaultProfile(path);
  KoString name("old name");
  // A missing description counts as a failure, although the profile itself was created without
  // error.
  EXPECT_EQ(KuIccGetDefaultMonitorName(&name), 2u);
  EXPECT_EQ(name.GetLength(), 0u);
}

// A host's string over a buffer of no bytes: the failure leaves it alone.
TEST_F(DefaultMonitor, AHostStringOfNoCapacityIsNotWrittenInto) {
  // There is no NUL here, so this storage must not be read as a string; the checks look at single
  // bytes and fields.
  char storage[2] = {'g', 'g'};
  KoStringFields fields = {0, storage, 0, 0};
  // The cast relies on KoString having the same layout as KoStringFields.
  EXPECT_EQ(KuIccGetDefaultMonitorName(reinterpret_cast<KoString*>(&fields)), 2u);
  // Emptying a string normally means writing a NUL at its start, but with a capacity of 0 even
  // that byte is out of bounds.
  EXPECT_EQ(storage[0], 'g');
  EXPECT_EQ(fields.length, 0u);
  EXPECT_EQ(fields.buffer, storage);
}

TEST_F(DefaultMonitor, NullArgumentsFail) {
  EXPECT_EQ(KuIccGetDefaultMonitorProfile(nullptr), 2u);
  EXPECT_EQ(KuIccGetDefaultMonitorName(nullptr), 2u);
}

}  // namespace
