#include <cstring>
#include <functional>

#include "icc/profile_fixture.h"

namespace {

class ProfileOpenTest : public ProfileTest {};

TEST_F(ProfileOpenTest, EmptyFileOpenedForWritingBecomesNewProfile) {
  const std::string path = Write("empty.icc", {});
  KuProfileRecord* record = OpenOk(path, kKuAccessReadWrite);
  ASSERT_NE(record, nullptr);
  PROFILEHEADER header;
  ASSERT_EQ(KuProfileGetHeader(record, &header), kKuOk);
  EXPECT_EQ(header.phClass, Sig("abst"));
  EXPECT_EQ(header.phDataColorSpace, Sig("GRAY"));
  EXPECT_EQ(header.phCMMType, Sig("kuCM"));
  EXPECT_EQ(header.phVersion, 0x02000000u);
  EXPECT_EQ(header.phSignature, Sig("acsp"));
  EXPECT_EQ(header.phPlatform, Sig("MSFT"));
  EXPECT_EQ(header.phSize, 128u);
  EXPECT_EQ(header.phConnectionSpace, 0u);
  EXPECT_EQ(record->tagCount, 0u);
  EXPECT_EQ(record->tagCapacity, 10u);
  EXPECT_EQ(record->access, kKuAccessReadWrite);
}

TEST_F(ProfileOpenTest, MemoryProfileStartsNewWhateverItsData) {
  char data[] = "not read";
  PROFILE profile{kKuProfileMemory, data, sizeof data};
  KuProfileRecord* record = nullptr;
  ASSERT_EQ(KuProfileOpen(profile, kKuAccessRead, 0, &record), kKuOk);
  EXPECT_EQ(record->file, 0);
  EXPECT_EQ(record->path, nullptr);
  EXPECT_EQ(record->access, kKuAccessReadWrite);
  EXPECT_EQ(record->header.phClass, Sig("abst"));
  EXPECT_EQ(KuProfileClose(record), kKuOk);
}

struct ShortFileCase {
  const char* name;
  size_t length;
  uint32_t access;
  KuStatus status;
};

class ShortFileTest : public ProfileTest, public ::testing::WithParamInterface<ShortFileCase> {};

TEST_P(ShortFileTest, OpensOnlyFromTheTagCountOn) {
  const ShortFileCase& c = GetParam();
  Bytes bytes(c.length, 0);
  const std::string path = Write("short.icc", bytes);
  KuProfileRecord* record = nullptr;
  EXPECT_EQ(Open(path, c.access, &record), c.status);
  EXPECT_EQ(record != nullptr, c.status == kKuOk);
  if (record != nullptr) {
    EXPECT_EQ(record->tagCount, 0u);
    EXPECT_EQ(record->tagCapacity, 10u);
    EXPECT_EQ(record->access, c.access);
  }
}

INSTANTIATE_TEST_SUITE_P(Lengths, ShortFileTest,
                         ::testing::Values(ShortFileCase{"EmptyReadOnly", 0, kKuAccessRead, kKuFailure},
                                           ShortFileCase{"OneByte", 1, kKuAccessReadWrite, kKuFailure},
                                           ShortFileCase{"HeaderOnly", 128, kKuAccessReadWrite, kKuFailure},
                                           ShortFileCase{"OneShort", 131, kKuAccessRead, kKuFailure},
                                           ShortFileCase{"CountZero", 132, kKuAccessRead, kKuOk},
                                           ShortFileCase{"CountZeroWritable", 132, kKuAccessReadWrite, kKuOk}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ProfileOpenTest, RefusesWhatCannotBeOpened) {
  const std::string path = Write("good.icc", ProfileBytes{}.Build());
  const std::string missing = PathOf("missing.icc");
  char pathData[256];
  std::strcpy(pathData, path.c_str());
  struct Case {
    const char* name;
    PROFILE profile;
    uint32_t access;
    uint32_t creation;
  };
  const Case cases[] = {
      {"unknown type", {3, pathData, 1}, kKuAccessRead, 3},
      {"null path", {kKuProfileFile, nullptr, 10}, kKuAccessRead, 3},
      {"zero data size", {kKuProfileFile, pathData, 0}, kKuAccessRead, 3},
      {"access 0", {kKuProfileFile, pathData, 1}, 0, 3},
      {"access 3", {kKuProfileFile, pathData, 1}, 3, 3},
      {"missing file", {kKuProfileFile, const_cast<char*>(missing.c_str()), 1}, kKuAccessRead, 3},
      {"directory", {kKuProfileFile, const_cast<char*>(dir_.c_str()), 1}, kKuAccessRead, 3},
  };
  for (const Case& c : cases) {
    KuProfileRecord* record = reinterpret_cast<KuProfileRecord*>(&pathData);
    EXPECT_EQ(KuProfileOpen(c.profile, c.access, c.creation, &record), kKuFailure) << c.name;
    EXPECT_EQ(record, nullptr) << c.name;
  }
  EXPECT_EQ(KuProfileOpen(PROFILE{kKuProfileFile, pathData, 1}, kKuAccessRead, 3, nullptr), kKuFailure);
}

TEST_F(ProfileOpenTest, CreateAlwaysMakesAnEmptyFileANewProfile) {
  const std::string path = Write("old.icc", ProfileBytes{}.Build());
  KuProfileRecord* record = nullptr;
  ASSERT_EQ(Open(path, kKuAccessReadWrite, &record, 2), kKuOk);
  EXPECT_EQ(record->header.phClass, Sig("abst"));
  EXPECT_EQ(record->tagCount, 0u);
  EXPECT_STREQ(record->path, path.c_str());
}

// Tables and elements that do not lie within the file.
struct MalformedCase {
  const char* name;
  std::function<void(Bytes&)> damage;
  KuStatus status;
};

class MalformedFileTest : public ProfileTest, public ::testing::WithParamInterface<MalformedCase> {};

TEST_P(MalformedFileTest, FailsToOpen) {
  ProfileBytes profile;
  profile.elements = {{"desc", Pattern(20, 1)}, {"wtpt", Pattern(20, 2)}};
  Bytes bytes = profile.Build();
  GetParam().damage(bytes);
  const std::string path = Write("malformed.icc", bytes);
  for (const uint32_t access : {kKuAccessRead, kKuAccessReadWrite}) {
    KuProfileRecord* record = nullptr;
    EXPECT_EQ(Open(path, access, &record), GetParam().status) << access;
    EXPECT_EQ(record != nullptr, GetParam().status == kKuOk);
  }
}

// The built file: table at 132..155, "desc" at 156 (20 bytes), "wtpt" at 176..195, 196 bytes.
INSTANTIATE_TEST_SUITE_P(
    Damage, MalformedFileTest,
    ::testing::Values(
        MalformedCase{"Intact", [](Bytes&) {}, kKuOk},
        MalformedCase{"TruncatedHeader", [](Bytes& b) { b.resize(100); }, kKuFailure},
        MalformedCase{"TruncatedTable", [](Bytes& b) { b.resize(150); }, kKuFailure},
        MalformedCase{"CountTooLarge", [](Bytes& b) { PutBE32(b, 128, 6); }, kKuFailure},
        MalformedCase{"TableEndsAtFileEnd",
                      [](Bytes& b) {
                        b.resize(156);
                        for (const size_t at : {136, 148}) PutBE32(b, at, 156);
                        for (const size_t at : {140, 152}) PutBE32(b, at, 0);
                      },
                      kKuOk},
        MalformedCase{"TableOneEntryPastFileEnd",
                      [](Bytes& b) {
                        b.resize(156);
                        PutBE32(b, 128, 3);
                        for (const size_t at : {136, 148}) PutBE32(b, at, 156);
                        for (const size_t at : {140, 152}) PutBE32(b, at, 0);
                      },
                      kKuFailure},
        MalformedCase{"CountHuge", [](Bytes& b) { PutBE32(b, 128, 0x7FFFFFFF); }, kKuFailure},
        MalformedCase{"CountAllOnes", [](Bytes& b) { PutBE32(b, 128, 0xFFFFFFFF); }, kKuFailure},
        MalformedCase{"ElementEndsAtFileEnd", [](Bytes& b) { PutBE32(b, 152, 20); }, kKuOk},
        // A file cut short in its last element opens; only that element's reads fail.
        MalformedCase{"ElementOneBytePastEnd", [](Bytes& b) { PutBE32(b, 152, 21); }, kKuOk},
        MalformedCase{"ElementLargerThanTheFile", [](Bytes& b) { PutBE32(b, 152, 197); }, kKuFailure},
        MalformedCase{"OffsetPastEnd", [](Bytes& b) { PutBE32(b, 136, 197); }, kKuFailure},
        MalformedCase{"EndPastTwoTo32",
                      [](Bytes& b) {
                        PutBE32(b, 136, 0xFFFFFFF0);
                        PutBE32(b, 140, 0x20);
                      },
                      kKuFailure},
        MalformedCase{"SizeAllOnes", [](Bytes& b) { PutBE32(b, 140, 0xFFFFFFFF); }, kKuFailure},
        MalformedCase{"OffsetAllOnes", [](Bytes& b) { PutBE32(b, 148, 0xFFFFFFFF); }, kKuFailure}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ProfileOpenTest, ALastElementCutShortFailsToReadAndLeavesTheOthersIntact) {
  ProfileBytes profile;
  profile.elements = {{"desc", Pattern(20, 1)}, {"wtpt", Pattern(20, 2)}, {"cprt", Pattern(40, 3)}};
  Bytes bytes = profile.Build();
  bytes.resize(bytes.size() - 3);
  const std::string path = Write("short.icc", bytes);
  for (const uint32_t access : {kKuAccessRead, kKuAccessReadWrite}) {
    KuProfileRecord* record = OpenOk(path, access);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(Element(record, "desc"), Pattern(20, 1));
    EXPECT_EQ(Element(record, "wtpt"), Pattern(20, 2));
    uint32_t count = 0;
    Bytes got(40);
    ASSERT_EQ(KuProfileGetElement(record, Sig("cprt"), 0, &count, nullptr), kKuOk);
    EXPECT_EQ(count, 40u);  // its size is still known
    for (const uint32_t wanted : {40u, 4u}) {
      count = wanted;
      EXPECT_EQ(KuProfileGetElement(record, Sig("cprt"), 0, &count, got.data()), kKuFailure) << wanted;
    }
    EXPECT_EQ(record->loadElement(record, 2), 0);
    EXPECT_EQ(record->elementData[2], nullptr);
    Close(record);
  }
  // Stored anew, the element is whole again.
  KuProfileRecord* record = OpenOk(path, kKuAccessReadWrite);
  ASSERT_NE(record, nullptr);
  const Bytes notice = Pattern(40, 9);
  ASSERT_EQ(KuProfileSetElement(record, Sig("cprt"), 0, 40, notice.data()), kKuOk);
  ASSERT_EQ(KuProfileUpdate(record), kKuOk);
  Close(record);
  record = OpenOk(path, kKuAccessRead);
  ASSERT_NE(record, nullptr);
  EXPECT_EQ(Element(record, "cprt"), notice);
  EXPECT_EQ(Element(record, "desc"), Pattern(20, 1));
}

TEST_F(ProfileOpenTest, TableIsSortedByOffset) {
  ProfileBytes profile;
  profile.elements = {{"aaaa", Pattern(8, 1)}, {"bbbb", Pattern(12, 2)}, {"cccc", Pattern(4, 3)}};
  Bytes bytes = profile.Build();
  // Reverse the table entries: offsets then descend.
  Bytes table(bytes.begin() + 132, bytes.begin() + 168);
  for (int i = 0; i < 3; ++i) std::copy_n(table.begin() + 12 * (2 - i), 12, bytes.begin() + 132 + 12 * i);
  KuProfileRecord* record = OpenOk(Write("reversed.icc", bytes), kKuAccessRead);
  ASSERT_NE(record, nullptr);
  ASSERT_EQ(record->tagCount, 3u);
  EXPECT_EQ(record->tagTable[0].signature, Sig("aaaa"));
  EXPECT_EQ(record->tagTable[1].signature, Sig("bbbb"));
  EXPECT_EQ(record->tagTable[2].signature, Sig("cccc"));
  EXPECT_LT(record->tagTable[0].offset, record->tagTable[1].offset);
  EXPECT_LT(record->tagTable[1].offset, record->tagTable[2].offset);
  EXPECT_EQ(Element(record, "bbbb"), Pattern(12, 2));
  EXPECT_EQ(record->tagCapacity, 3u);
  for (uint32_t i = 0; i < 3; ++i) EXPECT_EQ(record->elementData[i], nullptr);
}

// Every header field in host order: a file header whose byte i is i.
TEST_F(ProfileOpenTest, HeaderFieldsComeInHostOrder) {
  Bytes bytes(132, 0);
  for (size_t i = 0; i < 128; ++i) bytes[i] = static_cast<uint8_t>(i);
  KuProfileRecord* record = OpenOk(Write("header.icc", bytes), kKuAccessRead);
  ASSERT_NE(record, nullptr);
  PROFILEHEADER h;
  ASSERT_EQ(KuProfileGetHeader(record, &h), kKuOk);
  const struct {
    const char* field;
    uint32_t value;
    uint32_t expected;
  } fields[] = {
      {"size", h.phSize, 0x00010203},
      {"cmm", h.phCMMType, 0x04050607},
      {"version", h.phVersion, 0x08090A0B},
      {"class", h.phClass, 0x0C0D0E0F},
      {"data space", h.phDataColorSpace, 0x10111213},
      {"connection space", h.phConnectionSpace, 0x14151617},
      {"year", DateTimeField(h, 0), 0x1819},
      {"month", DateTimeField(h, 1), 0x1A1B},
      {"day", DateTimeField(h, 2), 0x1C1D},
      {"hours", DateTimeField(h, 3), 0x1E1F},
      {"minutes", DateTimeField(h, 4), 0x2021},
      {"seconds", DateTimeField(h, 5), 0x2223},
      {"signature", h.phSignature, 0x24252627},
      {"platform", h.phPlatform, 0x28292A2B},
      {"flags", h.phProfileFlags, 0x2C2D2E2F},
      {"manufacturer", h.phManufacturer, 0x30313233},
      {"model", h.phModel, 0x34353637},
      {"attributes 0", h.phAttributes[0], 0x38393A3B},
      {"attributes 1", h.phAttributes[1], 0x3C3D3E3F},
      {"intent", h.phRenderingIntent, 0x40414243},
      {"illuminant X", static_cast<uint32_t>(h.phIlluminant.ciexyzX), 0x44454647},
      {"illuminant Y", static_cast<uint32_t>(h.phIlluminant.ciexyzY), 0x48494A4B},
      {"illuminant Z", static_cast<uint32_t>(h.phIlluminant.ciexyzZ), 0x4C4D4E4F},
      {"creator", h.phCreator, 0x50515253},
  };
  for (const auto& f : fields) EXPECT_EQ(f.value, f.expected) << f.field;
  for (size_t i = 0; i < 44; ++i) EXPECT_EQ(h.phReserved[i], 84 + i) << "reserved " << i;
}

TEST_F(ProfileOpenTest, HeaderWrittenBackInFileOrder) {
  Bytes bytes(132, 0);
  for (size_t i = 0; i < 128; ++i) bytes[i] = static_cast<uint8_t>(0xF0 - i);
  const std::string path = Write("header.icc", bytes);
  KuProfileRecord* record = OpenOk(path, kKuAccessReadWrite);
  ASSERT_NE(record, nullptr);
  PROFILEHEADER header;
  ASSERT_EQ(KuProfileGetHeader(record, &header), kKuOk);
  ASSERT_EQ(KuProfileSetHeader(record, header), kKuOk);
  ASSERT_EQ(KuProfileUpdate(record), kKuOk);
  const Bytes written = ReadAll(path);
  ASSERT_EQ(written.size(), 132u);
  EXPECT_EQ(GetBE32(written, 0), 512u);  // the size of a profile without elements
  EXPECT_TRUE(std::equal(bytes.begin() + 4, bytes.begin() + 128, written.begin() + 4));
}

}  // namespace
