// The description, the copyright notice and the profile ID.
#include <string>

#include "foundation/ko_string.h"
#include "icc/profile_api_fixture.h"

namespace {

// The "desc" element a name of L characters gives: 92 + 3 (L + 1) bytes.
Bytes Description(const std::string& name, uint32_t language) {
  const auto count = static_cast<uint32_t>(name.size() + 1);
  Bytes bytes(92 + 3 * count, 0);
  PutBE32(bytes, 0, Sig("desc"));
  PutBE32(bytes, 8, count);
  std::copy(name.begin(), name.end(), bytes.begin() + 12);
  size_t at = 12 + count;
  PutBE32(bytes, at, language);
  PutBE32(bytes, at + 4, count);
  at += 8;
  for (unsigned char c : name) {
    bytes[at + 1] = c;
    at += 2;
  }
  return bytes;
}

class Names : public ProfileApiTest, public ::testing::WithParamInterface<size_t> {};

TEST_P(Names, AreStoredAsDescriptionAndReadBack) {
  HPROFILE profile = NewMemory();
  std::string name;
  for (size_t i = 0; i < GetParam(); ++i) name += static_cast<char>('A' + i % 26);
  ASSERT_EQ(KuIccSetName(profile, name.c_str(), 0x656E5553), 0u);
  const Bytes stored = Element(profile, Sig("desc"));
  EXPECT_EQ(stored.size(), 92 + 3 * (name.size() + 1));
  EXPECT_EQ(stored, Description(name, 0x656E5553));
  KoString back("old");
  ASSERT_EQ(KuIccGetName(profile, &back), 0u);
  EXPECT_EQ(std::string(back.GetText()), name);
  EXPECT_EQ(back.GetLength(), name.size());
}

INSTANTIATE_TEST_SUITE_P(Lengths, Names, ::testing::Values(0, 1, 7, 309));

TEST_F(ProfileApiTest, MonitorIsA116ByteDescription) {
  HPROFILE profile = NewMemory();
  ASSERT_EQ(KuIccSetName(profile, "Monitor", 0), 0u);
  const Bytes stored = Element(profile, Sig("desc"));
  ASSERT_EQ(stored.size(), 116u);
  EXPECT_EQ(GetBE32(stored, 8), 8u);        // ASCII count
  EXPECT_EQ(GetBE32(stored, 24), 8u);       // Unicode count
  EXPECT_EQ(GetBE16(stored, 28), 'M');      // the first code unit
  EXPECT_EQ(GetBE16(stored, 42), 0);        // the final one
  KoString name;
  ASSERT_EQ(KuIccGetName(profile, &name), 0u);
  EXPECT_STREQ(name.GetText(), "Monitor");
  EXPECT_EQ(name.GetLength(), 7u);
}

TEST_F(ProfileApiTest, ANameOfMoreThan309CharactersIsRefused) {
  HPROFILE profile = NewMemory();
  for (size_t length : {310u, 311u, 2000u}) {
    EXPECT_EQ(KuIccSetName(profile, std::string(length, 'x').c_str(), 0), 2u) << length;
  }
  EXPECT_EQ(KuIccProfileElementExists(profile, Sig("desc")), 0);
  EXPECT_EQ(KuIccSetName(profile, nullptr, 0), 2u);
}

TEST_F(ProfileApiTest, HighBytesBecomeLatin1CodeUnits) {
  HPROFILE profile = NewMemory();
  ASSERT_EQ(KuIccSetName(profile, "\xAA\xFF", 0), 0u);
  const Bytes stored = Element(profile, Sig("desc"));
  EXPECT_EQ(GetBE16(stored, 23), 0x00AA);
  EXPECT_EQ(GetBE16(stored, 25), 0x00FF);
}

struct ReadCase {
  const char* name;
  Bytes element;
  uint32_t status;
  std::string text;
};

std::vector<ReadCase> ReadCases() {
  const auto desc = [](uint32_t asciiCount, const std::string& text) {
    Bytes bytes(12, 0);
    PutBE32(bytes, 0, Sig("desc"));
    PutBE32(bytes, 8, asciiCount);
    bytes.insert(bytes.end(), text.begin(), text.end());
    return bytes;
  };
  Bytes withNul = desc(10, std::string("abc\0def", 7));
  return {
      {"StopsAtTheNul", withNul, 0, "abc"},
      {"AtMostTheAsciiCount", desc(3, "abcdef"), 0, "abc"},
      {"CountBeyondTheElement", desc(0xFFFFFFFF, "abcdef"), 0, "abcdef"},
      {"CountBeyondTheElementWithoutNul", desc(1000, "xy"), 0, "xy"},
      {"EmptyText", desc(0, ""), 0, ""},
      {"ShorterThanTheCount", Bytes{'d', 'e', 's', 'c', 0, 0, 0, 0, 0, 0}, 2, "kept"},
  };
}

class NameReads : public ProfileApiTest, public ::testing::WithParamInterface<ReadCase> {};

TEST_P(NameReads, TakeOnlyWhatTheElementHolds) {
  HPROFILE profile = NewMemory();
  Store(profile, Sig("desc"), GetParam().element);
  KoString name("kept");
  EXPECT_EQ(KuIccGetName(profile, &name), GetParam().status);
  EXPECT_EQ(std::string(name.GetText()), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(Descriptions, NameReads, ::testing::ValuesIn(ReadCases()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ProfileApiTest, GetNameWithoutDescriptionFails) {
  HPROFILE profile = NewMemory();
  KoString name("kept");
  EXPECT_EQ(KuIccGetName(profile, &name), 2u);
  EXPECT_STREQ(name.GetText(), "kept");
  EXPECT_EQ(KuIccGetName(profile, nullptr), 2u);
}

// ---------------------------------------------------------------- copyright

TEST_F(ProfileApiTest, CopyrightIsATextElementNamingTheMaker) {
  HPROFILE profile = NewMemory();
  ASSERT_EQ(KuIccSetCopyright(profile), 0u);
  const Bytes stored = Element(profile, Sig("cprt"));
  ASSERT_GE(stored.size(), 10u);
  EXPECT_LE(stored.size(), 255u);  // the size is computed in 8 bits
  EXPECT_EQ(GetBE32(stored, 0), Sig("text"));
  EXPECT_EQ(GetBE32(stored, 4), 0u);
  const std::string notice(reinterpret_cast<const char*>(stored.data() + 8));
  EXPECT_EQ(stored.size(), notice.size() + 10);
  EXPECT_LE(notice.size(), 245u);
  EXPECT_NE(notice.find("Tintex"), std::string::npos) << notice;
  EXPECT_NE(notice.find("MIT licence"), std::string::npos) << notice;
  EXPECT_EQ(notice.find("All rights reserved"), std::string::npos) << notice;
  EXPECT_EQ(stored[8 + notice.size()], 0);
}

// ---------------------------------------------------------------- profile ID

class ProfileId : public ProfileApiTest {
 protected:
  void SetUp() override {
    ProfileApiTest::SetUp();
    profile_ = NewMemory();
    ASSERT_EQ(KuIccSetPrimary(profile_, Sig("wtpt"), &white_), 0u);
  }
  HPROFILE profile_ = nullptr;
  CIEXYZ white_{63190, 65536, 54061};
};

TEST_F(ProfileId, IsTheWhitePointMaskedWordByWord) {
  EXPECT_EQ(KuIccCheckProfileID(profile_), 0);  // no "kuCM" yet
  ASSERT_EQ(KuIccSetProfileID(profile_), 0u);
  const Bytes id = Element(profile_, Sig("kuCM"));
  const Bytes white = Element(profile_, Sig("wtpt"));
  ASSERT_EQ(id.size(), 20u);
  const uint32_t mask = GetBE32(id, 0) ^ GetBE32(white, 0);
  EXPECT_NE(mask, 0u);
  for (size_t at = 0; at < 20; at += 4) EXPECT_EQ(GetBE32(id, at) ^ GetBE32(white, at), mask) << at;
  EXPECT_EQ(KuIccCheckProfileID(profile_), 1);
}

TEST_F(ProfileId, OneMaskForEveryProfile) {
  ASSERT_EQ(KuIccSetProfileID(profile_), 0u);
  HPROFILE other = NewMemory();
  const CIEXYZ white{1, 2, 3};
  ASSERT_EQ(KuIccSetPrimary(other, Sig("wtpt"), &white), 0u);
  ASSERT_EQ(KuIccSetProfileID(other), 0u);
  const Bytes a = Element(profile_, Sig("kuCM"));
  const Bytes b = Element(other, Sig("kuCM"));
  EXPECT_EQ(GetBE32(a, 8) ^ 63190u, GetBE32(b, 8) ^ 1u);  // X
}

TEST_F(ProfileId, FailsAfterTheWhitePointChanges) {
  ASSERT_EQ(KuIccSetProfileID(profile_), 0u);
  const CIEXYZ other{63190, 65536, 54062};
  ASSERT_EQ(KuIccSetPrimary(profile_, Sig("wtpt"), &other), 0u);
  EXPECT_EQ(KuIccCheckProfileID(profile_), 0);
}

TEST_F(ProfileId, NeedsTwentyBytesOfEach) {
  ASSERT_EQ(KuIccSetProfileID(profile_), 0u);
  Bytes id = Element(profile_, Sig("kuCM"));
  id.resize(16);
  Store(profile_, Sig("kuCM"), id);
  EXPECT_EQ(KuIccCheckProfileID(profile_), 0);

  HPROFILE bare = NewMemory();
  EXPECT_EQ(KuIccSetProfileID(bare), 2u);
  Store(bare, Sig("wtpt"), Bytes(12, 1));
  EXPECT_EQ(KuIccSetProfileID(bare), 2u);
  EXPECT_EQ(KuIccProfileElementExists(bare, Sig("kuCM")), 0);
}

}  // namespace
