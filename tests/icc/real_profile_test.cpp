// Real ICC version 2 profiles, cross-checked with lcms2: Debian's profile
// packages, and profiles written by lcms2 itself.
#include <lcms2.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>

#include "icc/profile_fixture.h"
#include "readback.h"

namespace {

namespace fs = std::filesystem;

// The tags each class of profile must carry besides the common ones, as read
// by lcms2. "GRAY" and "other" tell apart the data colour spaces of XYZ-based
// device profiles.
struct Requirement {
  std::vector<std::string> classes;
  std::string connectionSpace;  // empty: any
  std::string colorSpace;       // empty: any; "other": anything but "GRAY"
  std::vector<std::string> tags;
  bool common = true;
};

const Requirement kRequirements[] = {
    {{"abst", "link", "nmcl"}, "", "", {}},
    {{"scnr"}, "Lab ", "", {"A2B0"}},
    {{"mntr"}, "Lab ", "", {"A2B0", "B2A0"}},
    {{"prtr"}, "Lab ", "", {"A2B0", "B2A0", "gamt", "A2B1", "B2A1", "A2B2", "B2A2"}},
    {{"scnr", "mntr", "prtr"}, "XYZ ", "GRAY", {"kTRC"}},
    {{"scnr", "mntr", "prtr"}, "XYZ ", "other", {"rXYZ", "gXYZ", "bXYZ", "rTRC", "gTRC", "bTRC"}},
    {{"spac"}, "Lab ", "", {"A2B0", "B2A0"}},
    {{"spac"}, "XYZ ", "", {"A2B0", "B2A0"}},
    {{"spac"}, "mRGB", "", {}, false},
};

bool ExpectedValid(const LcmsProfile& profile, const Bytes& file) {
  if (GetBE32(file, 36) != Sig("acsp")) return false;
  const std::string deviceClass = SigText(cmsGetDeviceClass(profile.handle));
  const std::string connection = SigText(cmsGetPCS(profile.handle));
  const std::string space = SigText(cmsGetColorSpace(profile.handle));
  const auto has = [&](const std::string& tag) { return cmsIsTag(profile.handle, static_cast<cmsTagSignature>(Sig(tag))); };
  for (const Requirement& r : kRequirements) {
    if (std::find(r.classes.begin(), r.classes.end(), deviceClass) == r.classes.end()) continue;
    if (!r.connectionSpace.empty() && r.connectionSpace != connection) continue;
    if (r.colorSpace == "GRAY" && space != "GRAY") continue;
    if (r.colorSpace == "other" && space == "GRAY") continue;
    std::vector<std::string> tags = r.tags;
    if (r.common) tags.insert(tags.end(), {"desc", "wtpt", "cprt"});
    return std::all_of(tags.begin(), tags.end(), has);
  }
  return false;
}

class RealProfileTest : public ProfileTest {
 protected:
  // Opens, reads every tag, validates and writes back one profile; answers
  // whether the engine found it valid.
  bool Check(const std::string& path) {
    SCOPED_TRACE(path);
    const Bytes original = ReadAll(path);
    const LcmsProfile peer(path);
    EXPECT_NE(peer.handle, nullptr);
    if (peer.handle == nullptr) return false;
    const std::vector<uint32_t> tags = peer.Tags();

    KuProfileRecord* record = OpenOk(path, kKuAccessRead);
    if (record == nullptr) return false;
    EXPECT_EQ(record->tagCount, tags.size());
    for (const uint32_t tag : tags) EXPECT_EQ(Element(record, SigText(tag)), peer.Raw(tag)) << SigText(tag);
    PROFILEHEADER header;
    EXPECT_EQ(KuProfileGetHeader(record, &header), kKuOk);
    EXPECT_EQ(header.phClass, static_cast<uint32_t>(cmsGetDeviceClass(peer.handle)));
    EXPECT_EQ(header.phConnectionSpace, static_cast<uint32_t>(cmsGetPCS(peer.handle)));
    EXPECT_EQ(header.phRenderingIntent, cmsGetHeaderRenderingIntent(peer.handle));
    uint8_t valid = 2;
    EXPECT_EQ(KuProfileIsValid(record, &valid), kKuOk);
    EXPECT_EQ(valid != 0, ExpectedValid(peer, original));
    Close(record);

    // Written back after storing one element unchanged: the same tags, byte
    // for byte, and the same header but for its size.
    const std::string copy = PathOf("copy.icc");
    fs::copy_file(path, copy, fs::copy_options::overwrite_existing);
    record = OpenOk(copy, kKuAccessReadWrite);
    if (record == nullptr) return false;
    const auto stored = std::find_if(tags.begin(), tags.end(), [&](uint32_t tag) { return !peer.Raw(tag).empty(); });
    if (stored != tags.end()) {
      const Bytes bytes = peer.Raw(*stored);
      EXPECT_EQ(KuProfileSetElement(record, *stored, 0, static_cast<uint32_t>(bytes.size()), bytes.data()), kKuOk);
    }
    EXPECT_EQ(KuProfileUpdate(record), kKuOk);
    Close(record);
    const Bytes written = ReadAll(copy);
    EXPECT_TRUE(std::equal(original.begin() + 4, original.begin() + 128, written.begin() + 4));
    const LcmsProfile rewritten(copy);
    EXPECT_NE(rewritten.handle, nullptr);
    if (rewritten.handle != nullptr) {
      std::vector<uint32_t> before = tags;
      std::vector<uint32_t> after = rewritten.Tags();
      std::sort(before.begin(), before.end());
      std::sort(after.begin(), after.end());
      EXPECT_EQ(after, before);
      for (const uint32_t tag : tags) EXPECT_EQ(rewritten.Raw(tag), peer.Raw(tag)) << SigText(tag);
    }
    // What iccdump reads without complaint, it still reads so once written back.
    if (IccdumpAccepts(path)) {
      EXPECT_TRUE(IccdumpAccepts(copy)) << path;
    }
    return valid != 0;
  }
};

bool IsProfileName(const fs::path& path) {
  std::string extension = path.extension().string();
  std::transform(extension.begin(), extension.end(), extension.begin(), [](unsigned char c) { return std::tolower(c); });
  return extension == ".icc" || extension == ".icm";
}

bool IsVersion2(const std::string& path) {
  const Bytes bytes = ReadAll(path);
  return bytes.size() >= 132 && bytes[8] == 2;
}

struct Package {
  const char* name;
  const char* directory;
  const char* otherPackageBelow;  // a subdirectory that another package fills, or null
};

class DebianProfileTest : public RealProfileTest, public ::testing::WithParamInterface<Package> {};

TEST_P(DebianProfileTest, EveryVersion2ProfileOpensValidatesAndWritesBackUnchanged) {
  const Package& package = GetParam();
  ASSERT_EQ(std::system("command -v iccdump >/dev/null"), 0) << "Argyll's iccdump is needed (package argyll)";
  const fs::path directory = package.directory;
  if (!fs::is_directory(directory)) {
    GTEST_SKIP() << "Debian package " << package.name << " is not installed (no " << package.directory
                 << "): install it to test the engine on its profiles";
  }
  std::vector<std::string> profiles;
  for (auto it = fs::recursive_directory_iterator(directory); it != fs::recursive_directory_iterator(); ++it) {
    if (package.otherPackageBelow != nullptr && it->is_directory() &&
        it->path().filename() == package.otherPackageBelow) {
      it.disable_recursion_pending();
      continue;
    }
    if (it->is_regular_file() && IsProfileName(it->path()) && IsVersion2(it->path().string())) {
      profiles.push_back(it->path().string());
    }
  }
  std::sort(profiles.begin(), profiles.end());
  ASSERT_FALSE(profiles.empty()) << "no version 2 profile in " << package.directory;
  for (const std::string& path : profiles) Check(path);
}

INSTANTIATE_TEST_SUITE_P(Packages, DebianProfileTest,
                         ::testing::Values(Package{"argyll-ref", "/usr/share/color/argyll/ref", nullptr},
                                           Package{"icc-profiles-free", "/usr/share/color/icc", "ghostscript"},
                                           Package{"libgs-common", "/usr/share/color/icc/ghostscript", nullptr}),
                         [](const auto& info) {
                           std::string name = info.param.name;
                           std::replace(name.begin(), name.end(), '-', '_');
                           return name;
                         });

// Profiles of several classes as lcms2 writes them at version 2.1.
TEST_F(RealProfileTest, ProfilesWrittenByLcms) {
  cmsToneCurve* gamma = cmsBuildGamma(nullptr, 2.2);
  cmsToneCurve* ink[4] = {gamma, gamma, gamma, gamma};
  const struct {
    const char* name;
    std::function<cmsHPROFILE()> make;
    bool carriesEveryRequiredTag;
  } made[] = {
      {"srgb", [] { return cmsCreate_sRGBProfile(); }, true},
      {"gray", [&] { return cmsCreateGrayProfile(cmsD50_xyY(), gamma); }, true},
      {"lab", [] { return cmsCreateLab2Profile(cmsD50_xyY()); }, false},
      {"xyz", [] { return cmsCreateXYZProfile(); }, false},
      {"cmyk-link", [&] { return cmsCreateLinearizationDeviceLink(cmsSigCmykData, ink); }, false},
      {"abstract", [] { return cmsCreateBCHSWabstractProfile(9, 0, 1.2, 0, 0, 5000, 5000); }, false},
  };
  // Every profile's answer is checked against lcms2's reading inside Check;
  // the matrix/curve monitor profiles must come out valid.
  for (const auto& m : made) {
    const std::string path = PathOf(std::string(m.name) + ".icc");
    cmsHPROFILE profile = m.make();
    ASSERT_NE(profile, nullptr) << m.name;
    cmsSetProfileVersion(profile, 2.1);
    const bool saved = cmsSaveProfileToFile(profile, path.c_str());
    cmsCloseProfile(profile);
    ASSERT_TRUE(saved) << m.name;
    ASSERT_TRUE(IsVersion2(path)) << m.name;
    const bool valid = Check(path);
    if (m.carriesEveryRequiredTag) {
      EXPECT_TRUE(valid) << m.name;
    }
  }
  cmsFreeToneCurve(gamma);
}

}  // namespace
