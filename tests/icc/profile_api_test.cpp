// Opening, creating, writing back and validating profiles through the profile
// API on the engine route.
#include <ctime>
#include <filesystem>
#include <functional>

#include "foundation/ko_string.h"
#include "icc/profile_api_fixture.h"

namespace {

namespace fs = std::filesystem;

constexpr CIEXYZ kD50{63190, 65536, 54061};

TEST_F(ProfileApiTest, AnUnknownModeFailsAndLeavesTheHandle) {
  PROFILE location = Location("x.icc");
  for (uint32_t mode : {3u, 4u, 0xFFFFFFFFu}) {
    HPROFILE profile = reinterpret_cast<HPROFILE>(uintptr_t{0x77});
    EXPECT_EQ(KuIccOpenProfile(&profile, &location, mode), 2u) << mode;
    EXPECT_EQ(profile, reinterpret_cast<HPROFILE>(uintptr_t{0x77}));
  }
  EXPECT_FALSE(fs::exists(PathOf("x.icc")));
}

struct OpenCase {
  const char* name;
  uint32_t mode;
  bool fileExists;
  uint32_t status;
  bool writable;
};

class OpenModes : public ProfileApiTest, public ::testing::WithParamInterface<OpenCase> {};

TEST_P(OpenModes, OpenOrCreateByMode) {
  const OpenCase& c = GetParam();
  if (c.fileExists) {
    HPROFILE made = nullptr;
    PROFILE location = Location("p.icc");
    ASSERT_EQ(KuIccNewProfile(&made, &location), 0u);
    ASSERT_EQ(KuIccInitProfile(made, Sig("mntr"), Sig("RGB "), Sig("kuCM"), Sig("XYZ "), 0, 1), 0u);
    ASSERT_EQ(KuIccUpdateProfile(made), 0u);
    ASSERT_EQ(KuIccCloseProfile(made), 0u);
  }
  PROFILE location = Location("p.icc");
  HPROFILE profile = reinterpret_cast<HPROFILE>(uintptr_t{0x77});
  EXPECT_EQ(KuIccOpenProfile(&profile, &location, c.mode), c.status);
  Keep(profile);
  if (c.status != 0) {
    EXPECT_EQ(profile, nullptr);
    return;
  }
  ASSERT_NE(profile, nullptr);
  // Mode 0 truncates: what was there is gone.
  EXPECT_EQ(KuIccProfileElementExists(profile, Sig("wtpt")), c.mode == 0 ? 0 : 1);
  EXPECT_EQ(KuIccSetPrimary(profile, Sig("bkpt"), &kD50), c.writable ? 0u : 2u);
}

INSTANTIATE_TEST_SUITE_P(
    Modes, OpenModes,
    ::testing::Values(OpenCase{"CreateNew", 0, false, 0, true}, OpenCase{"CreateTruncates", 0, true, 0, true},
                      OpenCase{"ReadWriteExisting", 1, true, 0, true},
                      OpenCase{"ReadWriteMissing", 1, false, 2, false},
                      OpenCase{"ReadOnlyExisting", 2, true, 0, false},
                      OpenCase{"ReadOnlyMissing", 2, false, 2, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ProfileApiTest, AProfileOnDiskIsWrittenBackAndReadAgain) {
  PROFILE location = Location("monitor.icc");
  HPROFILE profile = nullptr;
  ASSERT_EQ(KuIccNewProfile(&profile, &location), 0u);
  ASSERT_EQ(KuIccInitProfile(profile, Sig("mntr"), Sig("RGB "), Sig("kuCM"), Sig("XYZ "), 1, 1), 0u);
  ASSERT_EQ(KuIccSetName(profile, "Monitor", 0x656E5553), 0u);
  const CIEXYZ red{28545, 14552, 911};
  ASSERT_EQ(KuIccSetPrimary(profile, Sig("rXYZ"), &red), 0u);
  EXPECT_EQ(KuIccUpdateProfile(profile), 0u);
  EXPECT_EQ(KuIccCloseProfile(profile), 0u);

  HPROFILE again = nullptr;
  ASSERT_EQ(KuIccOpenProfile(&again, &location, 2), 0u);
  Keep(again);
  PROFILEHEADER header{};
  ASSERT_EQ(KuIccGetProfileHeader(again, &header), 0u);
  EXPECT_EQ(header.phClass, Sig("mntr"));
  EXPECT_EQ(header.phRenderingIntent, 1u);
  CIEXYZ xyz{};
  ASSERT_EQ(KuIccGetPrimary(again, Sig("rXYZ"), &xyz), 0u);
  EXPECT_EQ(xyz.ciexyzX, red.ciexyzX);
  EXPECT_EQ(xyz.ciexyzY, red.ciexyzY);
  EXPECT_EQ(xyz.ciexyzZ, red.ciexyzZ);
  uint32_t size = 0;
  EXPECT_EQ(KuIccGetProfileElementSize(again, Sig("desc"), &size), 0u);
  EXPECT_EQ(size, 116u);
  EXPECT_EQ(KuIccUpdateProfile(again), 2u);  // read only
}

TEST_F(ProfileApiTest, AMemoryProfileHasNoFileToWriteTo) {
  HPROFILE profile = NewMemory();
  EXPECT_EQ(KuIccUpdateProfile(profile), 0u);  // nothing to write yet
  ASSERT_EQ(KuIccSetPrimary(profile, Sig("wtpt"), &kD50), 0u);
  EXPECT_EQ(KuIccUpdateProfile(profile), 2u);
}

TEST_F(ProfileApiTest, NewMemoryProfileStartsEmpty) {
  HPROFILE profile = NewMemory();
  PROFILEHEADER header{};
  ASSERT_EQ(KuIccGetProfileHeader(profile, &header), 0u);
  EXPECT_EQ(header.phClass, Sig("abst"));
  EXPECT_EQ(header.phDataColorSpace, Sig("GRAY"));
  EXPECT_EQ(KuIccProfileElementExists(profile, Sig("desc")), 0);
  uint32_t size = 7;
  EXPECT_EQ(KuIccGetProfileElementSize(profile, Sig("desc"), &size), 2u);
  EXPECT_EQ(size, 7u);
}

TEST_F(ProfileApiTest, ElementSizeCanBeSetAndQueried) {
  HPROFILE profile = NewMemory();
  EXPECT_EQ(KuIccSetProfileElementSize(profile, Sig("test"), 40), 0u);
  EXPECT_EQ(KuIccProfileElementExists(profile, Sig("test")), 1);
  uint32_t size = 0;
  EXPECT_EQ(KuIccGetProfileElementSize(profile, Sig("test"), &size), 0u);
  EXPECT_EQ(size, 40u);
  EXPECT_EQ(KuIccGetProfileElementSize(profile, Sig("test"), nullptr), 2u);
}

TEST_F(ProfileApiTest, HeaderIsSetAndGotInHostOrder) {
  HPROFILE profile = NewMemory();
  PROFILEHEADER header{};
  ASSERT_EQ(KuIccGetProfileHeader(profile, &header), 0u);
  header.phClass = Sig("prtr");
  header.phModel = 0x01020304;
  header.phDateTime[0] = 1999;
  header.phReserved[43] = 0xAB;
  ASSERT_EQ(KuIccSetProfileHeader(profile, &header), 0u);
  PROFILEHEADER back{};
  ASSERT_EQ(KuIccGetProfileHeader(profile, &back), 0u);
  EXPECT_EQ(std::memcmp(&back, &header, sizeof header), 0);
  EXPECT_EQ(KuIccGetProfileHeader(profile, nullptr), 2u);
  EXPECT_EQ(KuIccSetProfileHeader(profile, nullptr), 2u);
}

TEST_F(ProfileApiTest, InitProfileHeaderFillsEveryFieldButSizeAndReserved) {
  PROFILEHEADER header;
  std::memset(&header, 0xCD, sizeof header);
  const std::time_t before = std::time(nullptr);
  KuIccInitProfileHeader(&header, Sig("scnr"), Sig("CMYK"), Sig("appl"), Sig("Lab "), 2);
  const std::time_t after = std::time(nullptr);
  EXPECT_EQ(header.phSize, 0xCDCDCDCDu);
  for (uint8_t byte : header.phReserved) EXPECT_EQ(byte, 0xCD);
  EXPECT_EQ(header.phCMMType, Sig("appl"));
  EXPECT_EQ(header.phVersion, 0x02000000u);
  EXPECT_EQ(header.phClass, Sig("scnr"));
  EXPECT_EQ(header.phDataColorSpace, Sig("CMYK"));
  EXPECT_EQ(header.phConnectionSpace, Sig("Lab "));
  EXPECT_EQ(header.phSignature, Sig("acsp"));
  EXPECT_EQ(header.phPlatform, Sig("MSFT"));
  EXPECT_EQ(header.phProfileFlags, 0u);
  EXPECT_EQ(header.phManufacturer, Sig("kuCM"));
  EXPECT_EQ(header.phModel, 0u);
  EXPECT_EQ(header.phAttributes[0], 0u);
  EXPECT_EQ(header.phAttributes[1], 0u);
  EXPECT_EQ(header.phRenderingIntent, 2u);
  EXPECT_EQ(header.phIlluminant.ciexyzX, 63190);
  EXPECT_EQ(header.phIlluminant.ciexyzY, 65536);
  EXPECT_EQ(header.phIlluminant.ciexyzZ, 54061);
  EXPECT_EQ(header.phCreator, Sig("appl"));
  // The date and time is the local time of the call.
  std::tm stamp{};
  stamp.tm_year = DateTimeField(header, 0) - 1900;
  stamp.tm_mon = DateTimeField(header, 1) - 1;
  stamp.tm_mday = DateTimeField(header, 2);
  stamp.tm_hour = DateTimeField(header, 3);
  stamp.tm_min = DateTimeField(header, 4);
  stamp.tm_sec = DateTimeField(header, 5);
  stamp.tm_isdst = -1;
  const std::time_t when = std::mktime(&stamp);
  EXPECT_GE(when, before - 1);
  EXPECT_LE(when, after + 1);
}

TEST_F(ProfileApiTest, CurrentTimeIsLocalTimeWithCentury) {
  uint16_t now[6] = {};
  const std::time_t t = std::time(nullptr);
  KuIccGetCurrentTime(now);
  const std::tm local = *std::localtime(&t);
  EXPECT_EQ(now[0], local.tm_year + 1900);
  EXPECT_EQ(now[1], local.tm_mon + 1);
  EXPECT_GE(now[1], 1);
  EXPECT_LE(now[1], 12);
  EXPECT_EQ(now[2], local.tm_mday);
}

TEST_F(ProfileApiTest, InitProfileStoresHeaderWhiteAndCopyrightWhenAsked) {
  for (KaBool copyright : {0, 1}) {
    HPROFILE profile = NewMemory();
    ASSERT_EQ(KuIccInitProfile(profile, Sig("mntr"), Sig("RGB "), Sig("kuCM"), Sig("XYZ "), 3, copyright), 0u);
    PROFILEHEADER header{};
    ASSERT_EQ(KuIccGetProfileHeader(profile, &header), 0u);
    EXPECT_EQ(header.phClass, Sig("mntr"));
    EXPECT_EQ(header.phSize, 128u);  // left as the engine made it
    CIEXYZ white{};
    ASSERT_EQ(KuIccGetPrimary(profile, Sig("wtpt"), &white), 0u);
    EXPECT_EQ(white.ciexyzX, kD50.ciexyzX);
    EXPECT_EQ(white.ciexyzY, kD50.ciexyzY);
    EXPECT_EQ(white.ciexyzZ, kD50.ciexyzZ);
    EXPECT_EQ(KuIccProfileElementExists(profile, Sig("cprt")), copyright);
  }
}

TEST_F(ProfileApiTest, InitProfileStopsAtTheFirstFailure) {
  PROFILE location = Location("ro.icc");
  HPROFILE made = nullptr;
  ASSERT_EQ(KuIccNewProfile(&made, &location), 0u);
  ASSERT_EQ(KuIccSetName(made, "x", 0), 0u);
  ASSERT_EQ(KuIccUpdateProfile(made), 0u);
  ASSERT_EQ(KuIccCloseProfile(made), 0u);
  HPROFILE readOnly = nullptr;
  ASSERT_EQ(KuIccOpenProfile(&readOnly, &location, 2), 0u);
  Keep(readOnly);
  EXPECT_EQ(KuIccInitProfile(readOnly, Sig("mntr"), Sig("RGB "), Sig("kuCM"), Sig("XYZ "), 0, 1), 2u);
  EXPECT_EQ(KuIccProfileElementExists(readOnly, Sig("wtpt")), 0);
}

// ---------------------------------------------------------------- validity

struct ValidityCase {
  const char* name;
  std::vector<const char*> tags;
  bool valid;
};

class Validity : public ProfileApiTest, public ::testing::WithParamInterface<ValidityCase> {};

TEST_P(Validity, FollowsTheTagsTheClassNeeds) {
  HPROFILE profile = NewMemory();
  ASSERT_EQ(KuIccInitProfile(profile, Sig("mntr"), Sig("RGB "), Sig("kuCM"), Sig("XYZ "), 0, 0), 0u);
  for (const char* tag : GetParam().tags) ASSERT_EQ(KuIccSetPrimary(profile, Sig(tag), &kD50), 0u) << tag;
  KaBool cmm = 0x55;
  EXPECT_EQ(KuIccIsValidProfile(profile, &cmm), GetParam().valid ? 1 : 0);
  EXPECT_EQ(cmm, 0);  // no colour-matching module here
  EXPECT_EQ(KuIccIsValidProfile(profile, nullptr), GetParam().valid ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(
    Monitor, Validity,
    ::testing::Values(ValidityCase{"Complete", {"desc", "cprt", "rXYZ", "gXYZ", "bXYZ", "rTRC", "gTRC", "bTRC"}, true},
                      ValidityCase{"NoCopyright", {"desc", "rXYZ", "gXYZ", "bXYZ", "rTRC", "gTRC", "bTRC"}, false},
                      ValidityCase{"NoCurves", {"desc", "cprt", "rXYZ", "gXYZ", "bXYZ"}, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ProfileApiTest, AWrongFileSignatureIsInvalid) {
  HPROFILE profile = NewMemory();
  ASSERT_EQ(KuIccInitProfile(profile, Sig("abst"), Sig("Lab "), Sig("kuCM"), Sig("Lab "), 0, 1), 0u);
  ASSERT_EQ(KuIccSetName(profile, "a", 0), 0u);
  EXPECT_EQ(KuIccIsValidProfile(profile, nullptr), 1);
  PROFILEHEADER header{};
  ASSERT_EQ(KuIccGetProfileHeader(profile, &header), 0u);
  header.phSignature = Sig("acsq");
  ASSERT_EQ(KuIccSetProfileHeader(profile, &header), 0u);
  EXPECT_EQ(KuIccIsValidProfile(profile, nullptr), 0);
}

// ---------------------------------------------------------------- handles that are not profiles

TEST_F(ProfileApiTest, HandlesThatAreNotLiveProfilesFail) {
  HPROFILE closed = nullptr;
  ASSERT_EQ(KuIccNewProfileMem(&closed), 0u);
  ASSERT_EQ(KuIccCloseProfile(closed), 0u);
  KuProfileRecord forged{};
  forged.access = kKuAccessReadWrite;
  int stray = 0;
  const std::pair<const char*, HPROFILE> handles[] = {
      {"null", nullptr}, {"closed", closed}, {"forged", &forged}, {"stray", &stray}};

  PROFILEHEADER header{};
  CIEXYZ xyz{};
  uint8_t buffer[64] = {};
  uint32_t size = 0;
  void* curve = reinterpret_cast<void*>(uintptr_t{1});
  KoString name;
  const std::pair<const char*, std::function<uint32_t(HPROFILE)>> calls[] = {
      {"Close", [](HPROFILE p) { return KuIccCloseProfile(p); }},
      {"Update", [](HPROFILE p) { return KuIccUpdateProfile(p); }},
      {"GetHeader", [&](HPROFILE p) { return KuIccGetProfileHeader(p, &header); }},
      {"SetHeader", [&](HPROFILE p) { return KuIccSetProfileHeader(p, &header); }},
      {"GetSize", [&](HPROFILE p) { return KuIccGetProfileElementSize(p, Sig("desc"), &size); }},
      {"SetSize", [](HPROFILE p) { return KuIccSetProfileElementSize(p, Sig("desc"), 8); }},
      {"Init", [](HPROFILE p) { return KuIccInitProfile(p, Sig("mntr"), Sig("RGB "), 0, Sig("XYZ "), 0, 1); }},
      {"Copyright", [](HPROFILE p) { return KuIccSetCopyright(p); }},
      {"SetName", [](HPROFILE p) { return KuIccSetName(p, "x", 0); }},
      {"GetName", [&](HPROFILE p) { return KuIccGetName(p, &name); }},
      {"SetID", [](HPROFILE p) { return KuIccSetProfileID(p); }},
      {"GetPrimary", [&](HPROFILE p) { return KuIccGetPrimary(p, Sig("wtpt"), &xyz); }},
      {"SetPrimary", [&](HPROFILE p) { return KuIccSetPrimary(p, Sig("wtpt"), &xyz); }},
      {"GetCurve", [&](HPROFILE p) { return KuIccGetProfileCurve(p, Sig("rTRC"), 64, buffer); }},
      {"GetCurveAlloc", [&](HPROFILE p) { return KuIccGetProfileCurveAlloc(p, Sig("rTRC"), &size, &curve); }},
      {"SetCurve", [&](HPROFILE p) { return KuIccSetProfileCurve(p, Sig("rTRC"), buffer); }},
      {"GetEv", [&](HPROFILE p) { return KuIccGetEvCurve(p, Sig("evcv"), 64, buffer); }},
      {"SetEv", [&](HPROFILE p) { return KuIccSetEvCurve(p, Sig("evcv"), buffer); }},
      {"GetMatrix", [&](HPROFILE p) { return KuIccGetScanMatrix(p, Sig("scmx"), 64, buffer); }},
      {"SetMatrix", [&](HPROFILE p) { return KuIccSetScanMatrix(p, Sig("scmx"), buffer); }},
      {"GetData", [&](HPROFILE p) { return KuIccGetScanData(p, Sig("scdt"), 64, buffer); }},
      {"SetData", [&](HPROFILE p) { return KuIccSetScanData(p, Sig("scdt"), buffer); }},
  };
  for (const auto& [handleName, handle] : handles) {
    for (const auto& [callName, call] : calls) {
      EXPECT_EQ(call(handle), 2u) << callName << " on " << handleName;
    }
    EXPECT_EQ(curve, nullptr);
    curve = reinterpret_cast<void*>(uintptr_t{1});
    KaBool cmm = 0x55;
    EXPECT_EQ(KuIccIsValidProfile(handle, &cmm), 0) << handleName;
    EXPECT_EQ(cmm, 0x55) << handleName;  // no header, so no CMM asked
    EXPECT_EQ(KuIccProfileElementExists(handle, Sig("desc")), 0) << handleName;
    EXPECT_EQ(KuIccCheckProfileID(handle), 0) << handleName;
  }
  EXPECT_EQ(forged.tagCount, 0u);
}

TEST_F(ProfileApiTest, NullOutHandlesAndLocationsFail) {
  PROFILE location = Location("n.icc");
  EXPECT_EQ(KuIccOpenProfile(nullptr, &location, 0), 2u);
  EXPECT_EQ(KuIccNewProfileMem(nullptr), 2u);
  HPROFILE profile = reinterpret_cast<HPROFILE>(uintptr_t{0x77});
  EXPECT_EQ(KuIccOpenProfile(&profile, nullptr, 0), 2u);
  EXPECT_EQ(profile, nullptr);
}

}  // namespace
