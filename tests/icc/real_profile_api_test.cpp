// Installed profiles read through the profile API, cross-checked with lcms2.
#include <lcms2.h>

#include <cmath>
#include <filesystem>

#include "foundation/ko_string.h"
#include "icc/profile_api_fixture.h"

namespace {

namespace fs = std::filesystem;

std::vector<std::string> RealProfiles() {
  std::vector<std::string> paths;
  for (const char* dir : {"/usr/share/color/argyll/ref", "/usr/share/color/icc", "/usr/share/color/icc/ghostscript",
                          TINTEX_FIXTURE_PROFILES}) {
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(dir, error)) {
      const std::string ext = entry.path().extension().string();
      if (ext == ".icc" || ext == ".icm") paths.push_back(entry.path().string());
    }
  }
  return paths;
}

int32_t Fixed(double value) { return static_cast<int32_t>(std::lround(value * 65536.0)); }

TEST_F(ProfileApiTest, InstalledProfilesReadAsLcms2ReadsThem) {
  const std::vector<std::string> paths = RealProfiles();
  ASSERT_GE(paths.size(), 20u);
  size_t whites = 0, curves = 0, names = 0;
  for (const std::string& path : paths) {
    SCOPED_TRACE(path);
    cmsHPROFILE lcms = cmsOpenProfileFromFile(path.c_str(), "r");
    ASSERT_NE(lcms, nullptr);
    PROFILE location{kKuProfileFile, const_cast<char*>(path.c_str()), static_cast<uint32_t>(path.size() + 1)};
    HPROFILE profile = nullptr;
    ASSERT_EQ(KuIccOpenProfile(&profile, &location, 2), 0u);
    Keep(profile);

    PROFILEHEADER header{};
    ASSERT_EQ(KuIccGetProfileHeader(profile, &header), 0u);
    EXPECT_EQ(header.phClass, static_cast<uint32_t>(cmsGetDeviceClass(lcms)));
    EXPECT_EQ(header.phDataColorSpace, static_cast<uint32_t>(cmsGetColorSpace(lcms)));

    const auto* white = static_cast<const cmsCIEXYZ*>(cmsReadTag(lcms, cmsSigMediaWhitePointTag));
    CIEXYZ xyz{};
    if (white != nullptr && KuIccGetPrimary(profile, Sig("wtpt"), &xyz) == 0) {
      EXPECT_NEAR(xyz.ciexyzX, Fixed(white->X), 1);
      EXPECT_NEAR(xyz.ciexyzY, Fixed(white->Y), 1);
      EXPECT_NEAR(xyz.ciexyzZ, Fixed(white->Z), 1);
      ++whites;
    }
    for (const char* tag : {"rTRC", "kTRC"}) {
      uint32_t size = 0;
      void* curve = nullptr;
      if (KuIccGetProfileCurveAlloc(profile, Sig(tag), &size, &curve) != 0) continue;
      uint32_t type, count;
      std::memcpy(&type, curve, 4);
      std::memcpy(&count, static_cast<uint8_t*>(curve) + 8, 4);
      if (type == Sig("curv") && count > 1) {
        const auto* lcmsCurve = static_cast<const cmsToneCurve*>(cmsReadTag(lcms, static_cast<cmsTagSignature>(Sig(tag))));
        ASSERT_NE(lcmsCurve, nullptr);
        ASSERT_EQ(cmsGetToneCurveEstimatedTableEntries(lcmsCurve), count);
        const cmsUInt16Number* table = cmsGetToneCurveEstimatedTable(lcmsCurve);
        uint16_t last;
        std::memcpy(&last, static_cast<uint8_t*>(curve) + 12 + 2 * (count - 1), 2);
        EXPECT_EQ(last, table[count - 1]);
        ++curves;
      }
      std::free(curve);
    }
    uint32_t descSize = 0;
    if (KuIccGetProfileElementSize(profile, Sig("desc"), &descSize) == 0 && Element(profile, Sig("desc"))[0] == 'd') {
      KoString name;
      ASSERT_EQ(KuIccGetName(profile, &name), 0u);
      char lcmsName[256] = {};
      cmsGetProfileInfoASCII(lcms, cmsInfoDescription, "en", "US", lcmsName, sizeof lcmsName);
      EXPECT_EQ(std::string(name.GetText()), std::string(lcmsName));
      ++names;
    }
    cmsCloseProfile(lcms);
  }
  EXPECT_GT(whites, 10u);
  EXPECT_GT(curves, 0u);
  EXPECT_GT(names, 10u);
}

TEST_F(ProfileApiTest, ThePrinterProfileWithGamutTagIsValid) {
  const std::string path = std::string(TINTEX_FIXTURE_PROFILES) + "/FOGRA39L_gamt.icc";
  PROFILE location{kKuProfileFile, const_cast<char*>(path.c_str()), static_cast<uint32_t>(path.size() + 1)};
  HPROFILE profile = nullptr;
  ASSERT_EQ(KuIccOpenProfile(&profile, &location, 2), 0u);
  Keep(profile);
  EXPECT_EQ(KuIccProfileElementExists(profile, Sig("gamt")), 1);
  EXPECT_EQ(KuIccIsValidProfile(profile, nullptr), 1);
  KoString name;
  ASSERT_EQ(KuIccGetName(profile, &name), 0u);
  EXPECT_STREQ(name.GetText(), "Tintex test CMYK (FOGRA39L)");
}

}  // namespace
