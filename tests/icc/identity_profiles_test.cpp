// The two identity profiles built in memory.
#include "foundation/ko_string.h"
#include "icc/profile_api_fixture.h"

namespace {

// The 124-byte "mft2" identity element, big-endian.
Bytes IdentityLut() {
  Bytes lut(124, 0);
  PutBE32(lut, 0, Sig("mft2"));
  lut[8] = 3;
  lut[9] = 3;
  lut[10] = 2;
  for (int i = 0; i < 3; ++i) PutBE32(lut, 12 + 16 * i, 0x10000);  // the diagonal
  lut[48] = 0;
  lut[49] = 2;
  lut[50] = 0;
  lut[51] = 2;
  const auto table = [&lut](size_t at) {
    for (int channel = 0; channel < 3; ++channel, at += 4) lut[at + 2] = lut[at + 3] = 0xFF;
  };
  table(52);
  // Grid points r g b: 000 001 010 011 100 101 110 111.
  const int bits[8][3] = {{0, 0, 0}, {0, 0, 1}, {0, 1, 0}, {0, 1, 1}, {1, 0, 0}, {1, 0, 1}, {1, 1, 0}, {1, 1, 1}};
  for (int point = 0; point < 8; ++point) {
    for (int channel = 0; channel < 3; ++channel) {
      const size_t at = 64 + 6 * point + 2 * channel;
      lut[at] = lut[at + 1] = bits[point][channel] ? 0xFF : 0;
    }
  }
  table(112);
  return lut;
}

class LutIdentity : public ProfileApiTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(LutIdentity, IsAValidSpaceProfileMappingTheSpaceToItself) {
  HPROFILE profile = reinterpret_cast<HPROFILE>(uintptr_t{0x77});
  ASSERT_EQ(KuIccCreateLUTIdentity(&profile, Sig(GetParam())), 0u);
  ASSERT_NE(profile, nullptr);
  Keep(profile);
  PROFILEHEADER header{};
  ASSERT_EQ(KuIccGetProfileHeader(profile, &header), 0u);
  EXPECT_EQ(header.phClass, Sig("spac"));
  EXPECT_EQ(header.phDataColorSpace, Sig(GetParam()));
  EXPECT_EQ(header.phConnectionSpace, Sig(GetParam()));
  EXPECT_EQ(header.phCMMType, Sig("appl"));
  EXPECT_EQ(header.phCreator, Sig("appl"));
  EXPECT_EQ(header.phRenderingIntent, 0u);
  EXPECT_EQ(header.phVersion, 0x02000000u);
  EXPECT_EQ(Element(profile, Sig("A2B0")), IdentityLut());
  EXPECT_EQ(Element(profile, Sig("B2A0")), IdentityLut());
  for (const char* tag : {"wtpt", "cprt", "desc"}) EXPECT_EQ(KuIccProfileElementExists(profile, Sig(tag)), 1) << tag;
  KoString name;
  ASSERT_EQ(KuIccGetName(profile, &name), 0u);
  EXPECT_STREQ(name.GetText(), "a");
  EXPECT_EQ(KuIccIsValidProfile(profile, nullptr), 1);
}

INSTANTIATE_TEST_SUITE_P(Spaces, LutIdentity, ::testing::Values("XYZ ", "Lab "));

TEST_F(ProfileApiTest, LutIdentityOfAnotherSpaceIsInvalidAndLeavesNothingOpen) {
  HPROFILE profile = reinterpret_cast<HPROFILE>(uintptr_t{0x77});
  EXPECT_EQ(KuIccCreateLUTIdentity(&profile, Sig("RGB ")), 2u);
  EXPECT_EQ(profile, nullptr);
  EXPECT_EQ(KuIccCreateLUTIdentity(nullptr, Sig("XYZ ")), 2u);
}

TEST_F(ProfileApiTest, MRGBIdentityNeedsTheColourMatchingModule) {
  HPROFILE profile = reinterpret_cast<HPROFILE>(uintptr_t{0x77});
  EXPECT_EQ(KuIccCreateMRGBIdentity(&profile), 2u);
  EXPECT_EQ(profile, nullptr);
  EXPECT_EQ(Captions(), std::vector<std::string>{"Cannot locate libkucmm.so"});
}

TEST_F(WithColourMatching, MRGBIdentityIsTheLinearMonitorSpace) {
  HPROFILE profile = nullptr;
  ASSERT_EQ(KuIccCreateMRGBIdentity(&profile), 0u);
  ASSERT_NE(profile, nullptr);
  Keep(profile);
  PROFILEHEADER header{};
  ASSERT_EQ(KuIccGetProfileHeader(profile, &header), 0u);
  EXPECT_EQ(header.phClass, Sig("spac"));
  EXPECT_EQ(header.phDataColorSpace, Sig("mRGB"));
  EXPECT_EQ(header.phConnectionSpace, Sig("mRGB"));
  EXPECT_EQ(header.phCMMType, Sig("kuCM"));
  EXPECT_EQ(header.phRenderingIntent, 3u);
  EXPECT_EQ(KuIccProfileElementExists(profile, Sig("wtpt")), 1);
  EXPECT_EQ(KuIccProfileElementExists(profile, Sig("cprt")), 1);
  EXPECT_EQ(KuIccProfileElementExists(profile, Sig("desc")), 0);
  KaBool cmm = 0;
  EXPECT_EQ(KuIccIsValidProfile(profile, &cmm), 1);
  EXPECT_EQ(cmm, 1);
  EXPECT_TRUE(Captions().empty());
}

}  // namespace
