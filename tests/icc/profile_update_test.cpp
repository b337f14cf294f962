#include "icc/profile_fixture.h"

namespace {

class ProfileUpdateTest : public ProfileTest {
 protected:
  static void Store(KuProfileRecord* record, const std::string& signature, const Bytes& bytes) {
    ASSERT_EQ(KuProfileSetElement(record, Sig(signature), 0, static_cast<uint32_t>(bytes.size()), bytes.data()),
              kKuOk)
        << signature;
  }
  static void ExpectSortedWithinFile(const KuProfileRecord* record, size_t fileSize) {
    for (uint32_t i = 0; i < record->tagCount; ++i) {
      EXPECT_GE(record->tagTable[i].offset, 132 + 12 * record->tagCount) << i;
      EXPECT_LE(uint64_t{record->tagTable[i].offset} + record->tagTable[i].size, fileSize) << i;
      if (i > 0) {
        EXPECT_LE(record->tagTable[i - 1].offset, record->tagTable[i].offset) << i;
      }
    }
  }
};

TEST_F(ProfileUpdateTest, NewProfileIsWrittenAndReadBack) {
  const std::string path = Write("new.icc", {});
  KuProfileRecord* record = OpenOk(path, kKuAccessReadWrite);
  ASSERT_NE(record, nullptr);
  Store(record, "desc", Pattern(21, 1));
  Store(record, "cprt", Pattern(14, 2));
  EXPECT_EQ(KuProfileUpdate(record), kKuOk);
  EXPECT_EQ(record->dirty, 0);
  EXPECT_EQ(record->elementData[0], nullptr);
  // Elements now come from the file.
  EXPECT_EQ(Element(record, "cprt"), Pattern(14, 2));
  Close(record);

  const Bytes written = ReadAll(path);
  ASSERT_EQ(written.size(), 550u);
  EXPECT_EQ(GetBE32(written, 0), 550u);
  EXPECT_EQ(GetBE32(written, 4), Sig("kuCM"));
  EXPECT_EQ(GetBE32(written, 128), 2u);
  EXPECT_EQ(GetBE32(written, 132), Sig("desc"));
  EXPECT_EQ(GetBE32(written, 136), 512u);
  EXPECT_EQ(GetBE32(written, 140), 21u);
  EXPECT_EQ(GetBE32(written, 144), Sig("cprt"));
  EXPECT_EQ(GetBE32(written, 148), 536u);
  EXPECT_EQ(GetBE32(written, 152), 14u);
  record = OpenOk(path, kKuAccessRead);
  ASSERT_NE(record, nullptr);
  EXPECT_EQ(Element(record, "desc"), Pattern(21, 1));
  EXPECT_EQ(Element(record, "cprt"), Pattern(14, 2));
}

// Elements read before a write-back are read again from the file after it, not
// from what was read ahead.
TEST_F(ProfileUpdateTest, ElementsReadBeforeAWriteBackComeFromTheNewFile) {
  ProfileBytes built;
  built.elements = {{"desc", Pattern(40, 1)}, {"cprt", Pattern(20, 2)}, {"wtpt", Pattern(20, 3)}};
  const std::string path = Write("read-ahead.icc", built.Build());
  KuProfileRecord* record = OpenOk(path, kKuAccessReadWrite);
  ASSERT_NE(record, nullptr);
  EXPECT_EQ(Element(record, "cprt"), Pattern(20, 2));
  EXPECT_EQ(Element(record, "wtpt"), Pattern(20, 3));
  Store(record, "cprt", Pattern(20, 9));
  Store(record, "desc", Pattern(60, 8));  // grows: the elements behind it move
  EXPECT_EQ(KuProfileUpdate(record), kKuOk);
  EXPECT_EQ(Element(record, "cprt"), Pattern(20, 9));
  EXPECT_EQ(Element(record, "desc"), Pattern(60, 8));
  EXPECT_EQ(Element(record, "wtpt"), Pattern(20, 3));
  Close(record);
  KuProfileRecord* reopened = OpenOk(path, kKuAccessRead);
  ASSERT_NE(reopened, nullptr);
  EXPECT_EQ(Element(reopened, "cprt"), Pattern(20, 9));
  EXPECT_EQ(Element(reopened, "wtpt"), Pattern(20, 3));
}

TEST_F(ProfileUpdateTest, ProfileWithoutElementsIsItsHeaderAlone) {
  const std::string path = Write("bare.icc", {});
  KuProfileRecord* record = OpenOk(path, kKuAccessReadWrite);
  ASSERT_NE(record, nullptr);
  EXPECT_EQ(KuProfileUpdate(record), kKuOk);  // nothing stored: nothing written
  EXPECT_EQ(ReadAll(path).size(), 0u);
  ASSERT_EQ(KuProfileSetHeader(record, record->header), kKuOk);
  EXPECT_EQ(KuProfileUpdate(record), kKuOk);
  Close(record);
  const Bytes written = ReadAll(path);
  ASSERT_EQ(written.size(), 128u);
  EXPECT_EQ(GetBE32(written, 0), 512u);
  EXPECT_EQ(GetBE32(written, 12), Sig("abst"));
  KuProfileRecord* again = nullptr;
  EXPECT_EQ(Open(path, kKuAccessRead, &again), kKuFailure);
}

TEST_F(ProfileUpdateTest, ElementFollowingTheTableMovesWhenTheTableGrows) {
  ProfileBytes profile;
  profile.elements = {{"desc", Pattern(30, 1)}, {"wtpt", Pattern(20, 2)}};  // at 156 and 188
  const std::string path = Write("foreign.icc", profile.Build());
  KuProfileRecord* record = OpenOk(path, kKuAccessReadWrite);
  ASSERT_NE(record, nullptr);
  Store(record, "cprt", Pattern(9, 3));  // at 208
  Store(record, "rXYZ", Pattern(20, 4));  // at 220
  ASSERT_EQ(KuProfileUpdate(record), kKuOk);
  Close(record);

  // The table now ends at 180: "desc" moves to the data end 240, "wtpt" stays.
  const Bytes written = ReadAll(path);
  EXPECT_EQ(GetBE32(written, 0), 270u);
  record = OpenOk(path, kKuAccessRead);
  ASSERT_NE(record, nullptr);
  ExpectSortedWithinFile(record, written.size());
  EXPECT_EQ(record->tagTable[record->tagCount - 1].signature, Sig("desc"));
  EXPECT_EQ(record->tagTable[record->tagCount - 1].offset, 240u);
  EXPECT_EQ(record->tagTable[0].signature, Sig("wtpt"));
  EXPECT_EQ(record->tagTable[0].offset, 188u);
  EXPECT_EQ(Element(record, "desc"), Pattern(30, 1));
  EXPECT_EQ(Element(record, "wtpt"), Pattern(20, 2));
  EXPECT_EQ(Element(record, "cprt"), Pattern(9, 3));
  EXPECT_EQ(Element(record, "rXYZ"), Pattern(20, 4));
}

TEST_F(ProfileUpdateTest, NewProfileWithManyElementsMovesTheFirstOnes) {
  // 31 entries fit before 512; forty do not.
  const std::string path = Write("many.icc", {});
  KuProfileRecord* record = OpenOk(path, kKuAccessReadWrite);
  ASSERT_NE(record, nullptr);
  for (uint32_t i = 0; i < 40; ++i) {
    const Bytes bytes = Pattern(3 + i, static_cast<uint8_t>(i));
    ASSERT_EQ(KuProfileSetElement(record, 0x61000000 + i, 0, static_cast<uint32_t>(bytes.size()), bytes.data()),
              kKuOk);
  }
  ASSERT_EQ(KuProfileUpdate(record), kKuOk);
  Close(record);
  const Bytes written = ReadAll(path);
  record = OpenOk(path, kKuAccessRead);
  ASSERT_NE(record, nullptr);
  ASSERT_EQ(record->tagCount, 40u);
  ExpectSortedWithinFile(record, written.size());
  for (uint32_t i = 0; i < 40; ++i) {
    uint32_t count = 64;
    Bytes got(64);
    ASSERT_EQ(KuProfileGetElement(record, 0x61000000 + i, 0, &count, got.data()), kKuOk);
    got.resize(count);
    EXPECT_EQ(got, Pattern(3 + i, static_cast<uint8_t>(i))) << i;
  }
}

// Foreign files whose elements lie where the grown table goes, with a data end
// that itself lies inside the table: write-back still ends, and moves every
// such element beyond the table.
struct OverlapCase {
  const char* name;
  std::vector<KuTagEntry> entries;  // offsets within a 200-byte file
};

class TableOverlapTest : public ProfileUpdateTest, public ::testing::WithParamInterface<OverlapCase> {};

TEST_P(TableOverlapTest, WriteBackEndsWithEveryElementBeyondTheTable) {
  const OverlapCase& c = GetParam();
  Bytes bytes(200, 0);
  for (size_t i = 132 + 12 * c.entries.size(); i < bytes.size(); ++i) bytes[i] = static_cast<uint8_t>(i);
  PutBE32(bytes, 36, Sig("acsp"));
  PutBE32(bytes, 128, static_cast<uint32_t>(c.entries.size()));
  for (size_t i = 0; i < c.entries.size(); ++i) {
    PutBE32(bytes, 132 + 12 * i, c.entries[i].signature);
    PutBE32(bytes, 136 + 12 * i, c.entries[i].offset);
    PutBE32(bytes, 140 + 12 * i, c.entries[i].size);
  }
  const std::string path = Write("overlap.icc", bytes);
  KuProfileRecord* record = OpenOk(path, kKuAccessReadWrite);
  ASSERT_NE(record, nullptr);
  std::vector<Bytes> before;
  for (const KuTagEntry& e : c.entries) before.push_back(Element(record, SigText(e.signature)));
  // Two tags more: the table grows to end at 132 + 12 (n + 2). Elements of
  // no bytes could not be written back, so they are refused.
  EXPECT_EQ(KuProfileSetElement(record, Sig("zzz1"), 0, 0, nullptr), kKuFailure);
  EXPECT_EQ(KuProfileSetElementSize(record, Sig("zzz1"), 0), kKuFailure);
  EXPECT_EQ(record->tagCount, c.entries.size());
  ASSERT_EQ(KuProfileSetHeader(record, record->header), kKuOk);
  ASSERT_EQ(KuProfileSetElement(record, Sig("zzz1"), 0, 2, Pattern(2, 9).data()), kKuOk);
  ASSERT_EQ(KuProfileSetElement(record, Sig("zzz2"), 0, 2, Pattern(2, 8).data()), kKuOk);
  ASSERT_EQ(KuProfileUpdate(record), kKuOk);
  Close(record);

  const Bytes written = ReadAll(path);
  record = OpenOk(path, kKuAccessRead);
  ASSERT_NE(record, nullptr);
  ASSERT_EQ(record->tagCount, c.entries.size() + 2);
  ExpectSortedWithinFile(record, written.size());
  for (size_t i = 0; i < c.entries.size(); ++i) {
    EXPECT_EQ(Element(record, SigText(c.entries[i].signature)), before[i]) << i;
  }
  EXPECT_EQ(Element(record, "zzz1"), Pattern(2, 9));
  EXPECT_EQ(Element(record, "zzz2"), Pattern(2, 8));
}

INSTANTIATE_TEST_SUITE_P(
    Layouts, TableOverlapTest,
    ::testing::Values(
        OverlapCase{"EmptyElementsInsideTheTable", {{Sig("aaaa"), 140, 0}, {Sig("bbbb"), 144, 0}}},
        OverlapCase{"EmptyElementInsideTheHeader", {{Sig("aaaa"), 20, 0}}},
        // The data then ends at 206, not on a 4-byte boundary.
        OverlapCase{"EmptyElementBeforeAnUnalignedDataEnd", {{Sig("aaaa"), 0, 0}, {Sig("bbbb"), 190, 7}}},
        OverlapCase{"SharedElementsRightAfterTheTable",
                    {{Sig("rTRC"), 168, 8}, {Sig("gTRC"), 168, 8}, {Sig("bTRC"), 168, 8}}},
        OverlapCase{"ElementOverTheHeader", {{Sig("aaaa"), 8, 60}, {Sig("bbbb"), 160, 4}}},
        OverlapCase{"NestedElements", {{Sig("aaaa"), 150, 50}, {Sig("bbbb"), 160, 4}}}),
    [](const auto& info) { return std::string(info.param.name); });

// Found by fuzzing: an empty element that the table covers moves to the end
// of the data, which an element cut short by the end of the file puts beyond
// the file; the written file must still open.
TEST_F(ProfileUpdateTest, EmptyElementsMovedPastACutShortElementStayWithinTheFile) {
  ProfileBytes profile;
  profile.elements = {{"desc", Pattern(20, 1)}, {"wtpt", Pattern(20, 2)}, {"cprt", Pattern(40, 3)}};
  Bytes bytes = profile.Build();
  bytes.resize(bytes.size() - 5);  // "cprt" runs 5 bytes past the end
  // An empty "aaaa" at offset 0 takes the place of "desc" in the table.
  PutBE32(bytes, 132, Sig("aaaa"));
  PutBE32(bytes, 136, 0);
  PutBE32(bytes, 140, 0);
  const std::string path = Write("cut.icc", bytes);
  KuProfileRecord* record = OpenOk(path, kKuAccessReadWrite);
  ASSERT_NE(record, nullptr);
  Store(record, "wtpt", Pattern(20, 4));
  ASSERT_EQ(KuProfileUpdate(record), kKuOk);
  Close(record);
  record = OpenOk(path, kKuAccessRead);
  ASSERT_NE(record, nullptr);
  EXPECT_EQ(Element(record, "wtpt"), Pattern(20, 4));
  uint32_t count = 0;
  EXPECT_EQ(KuProfileGetElement(record, Sig("aaaa"), 0, &count, nullptr), kKuOk);
  EXPECT_EQ(count, 0u);
}

TEST_F(ProfileUpdateTest, MemoryProfileCannotBeWrittenBack) {
  KuProfileRecord* record = NewMemory();
  ASSERT_NE(record, nullptr);
  EXPECT_EQ(KuProfileUpdate(record), kKuOk);  // nothing to write
  Store(record, "desc", Pattern(10, 1));
  EXPECT_EQ(KuProfileUpdate(record), kKuFailure);
  EXPECT_EQ(record->dirty, 1);  // still to be written
  // Its elements live on in memory.
  EXPECT_EQ(Element(record, "desc"), Pattern(10, 1));
  ASSERT_EQ(KuProfileSetHeader(record, record->header), kKuOk);
  EXPECT_EQ(KuProfileUpdate(record), kKuFailure);
}

TEST_F(ProfileUpdateTest, FailedWriteBackLeavesTheRecordUnchangedAndTheFileAlone) {
  // An element at offset 0 cannot be written.
  Bytes bytes(160, 0);
  PutBE32(bytes, 128, 1);
  PutBE32(bytes, 132, Sig("aaaa"));
  PutBE32(bytes, 136, 0);
  PutBE32(bytes, 140, 4);
  const std::string path = Write("zero.icc", bytes);
  KuProfileRecord* record = OpenOk(path, kKuAccessReadWrite);
  ASSERT_NE(record, nullptr);
  Store(record, "aaaa", Pattern(4, 1));
  const KuTagEntry before = record->tagTable[0];
  EXPECT_EQ(KuProfileUpdate(record), kKuFailure);
  // The profile stays changed: a retry writes again, and fails again.
  EXPECT_EQ(record->dirty, 1);
  EXPECT_EQ(KuProfileUpdate(record), kKuFailure);
  EXPECT_EQ(ReadAll(path), bytes);
  EXPECT_EQ(record->tagTable[0].offset, before.offset);
  EXPECT_EQ(Element(record, "aaaa"), Pattern(4, 1));
  // No replacement file is left beside it.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir_), std::filesystem::directory_iterator()), 1);
}

}  // namespace
