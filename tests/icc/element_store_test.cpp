#include <cstring>

#include "icc/profile_fixture.h"

namespace {

class ElementStoreTest : public ProfileTest {
 protected:
  // A foreign file: "aaaa" (100 bytes) right after the table, then "bbbb"
  // (16 bytes) and "cccc" (8 bytes).
  KuProfileRecord* OpenForeign(uint32_t access) {
    ProfileBytes profile;
    profile.elements = {{"aaaa", Pattern(100, 1)}, {"bbbb", Pattern(16, 2)}, {"cccc", Pattern(8, 3)}};
    return OpenOk(Write("foreign.icc", profile.Build()), access);
  }

  static KuTagEntry Entry(const KuProfileRecord* record, const std::string& signature) {
    const ptrdiff_t index = KuProfileFindTag(*record, Sig(signature));
    EXPECT_GE(index, 0) << signature;
    return index < 0 ? KuTagEntry{} : record->tagTable[index];
  }
};

TEST_F(ElementStoreTest, ReadsCountsAndOffsets) {
  KuProfileRecord* record = OpenForeign(kKuAccessRead);
  ASSERT_NE(record, nullptr);
  const Bytes whole = Pattern(100, 1);
  struct Case {
    const char* name;
    uint32_t offset;
    uint32_t count;
    bool withBuffer;
    KuStatus status;
    uint32_t countAfter;
  };
  const Case cases[] = {
      {"size query by count 0", 0, 0, true, kKuOk, 100},
      {"size query by null buffer", 0, 50, false, kKuOk, 100},
      {"leading bytes", 0, 14, true, kKuOk, 14},
      {"whole element", 0, 100, true, kKuOk, 100},
      {"more than the element", 0, 500, true, kKuOk, 100},
      {"cut at the end", 90, 100, true, kKuOk, 10},
      {"inside", 30, 20, true, kKuOk, 20},
      {"at the end", 100, 5, true, kKuOk, 0},
      {"past the end", 101, 5, true, kKuFailure, 5},
  };
  for (const Case& c : cases) {
    Bytes buffer(500, 0xEE);
    uint32_t count = c.count;
    EXPECT_EQ(KuProfileGetElement(record, Sig("aaaa"), c.offset, &count, c.withBuffer ? buffer.data() : nullptr),
              c.status)
        << c.name;
    EXPECT_EQ(count, c.countAfter) << c.name;
    if (c.status == kKuOk && c.withBuffer && c.count > 0) {
      EXPECT_TRUE(std::equal(buffer.begin(), buffer.begin() + count, whole.begin() + c.offset)) << c.name;
      EXPECT_EQ(buffer[count], 0xEE) << c.name;
    }
  }
  uint32_t count = 4;
  uint8_t byte;
  EXPECT_EQ(KuProfileGetElement(record, Sig("desc"), 0, &count, &byte), kKuTagNotFound);
  EXPECT_EQ(KuProfileGetElement(record, Sig("aaaa"), 0, nullptr, &byte), kKuFailure);
  uint8_t exists = 2;
  EXPECT_EQ(KuProfileTagExists(record, Sig("cccc"), &exists), kKuOk);
  EXPECT_EQ(exists, 1);
  EXPECT_EQ(KuProfileTagExists(record, Sig("desc"), &exists), kKuOk);
  EXPECT_EQ(exists, 0);
}

TEST_F(ElementStoreTest, NewElementsFollowTheDataEnd) {
  KuProfileRecord* record = NewMemory();
  ASSERT_NE(record, nullptr);
  EXPECT_EQ(KuProfileDataEnd(*record, true), 512u);
  const Bytes first = Pattern(21, 1);
  const Bytes second = Pattern(14, 2);
  ASSERT_EQ(KuProfileSetElement(record, Sig("desc"), 0, 21, first.data()), kKuOk);
  ASSERT_EQ(KuProfileSetElement(record, Sig("cprt"), 0, 14, second.data()), kKuOk);
  EXPECT_EQ(Entry(record, "desc").offset, 512u);
  EXPECT_EQ(Entry(record, "cprt").offset, 536u);
  EXPECT_EQ(KuProfileDataEnd(*record, false), 550u);
  EXPECT_EQ(KuProfileDataEnd(*record, true), 552u);
  EXPECT_EQ(Element(record, "desc"), first);
  EXPECT_EQ(Element(record, "cprt"), second);
  EXPECT_EQ(record->dirty, 1);
}

TEST_F(ElementStoreTest, TableGrowsByTenKeepingEveryBuffer) {
  KuProfileRecord* record = NewMemory();
  ASSERT_NE(record, nullptr);
  for (uint32_t i = 0; i < 25; ++i) {
    const Bytes bytes = Pattern(5 + i, static_cast<uint8_t>(i));
    ASSERT_EQ(KuProfileSetElement(record, 0x74000000 + i, 0, static_cast<uint32_t>(bytes.size()), bytes.data()),
              kKuOk);
  }
  EXPECT_EQ(record->tagCount, 25u);
  EXPECT_EQ(record->tagCapacity, 30u);
  for (uint32_t i = 0; i < 25; ++i) {
    uint32_t count = 100;
    Bytes got(100);
    ASSERT_EQ(KuProfileGetElement(record, 0x74000000 + i, 0, &count, got.data()), kKuOk);
    got.resize(count);
    EXPECT_EQ(got, Pattern(5 + i, static_cast<uint8_t>(i))) << i;
    if (i > 0) {
      EXPECT_LT(record->tagTable[i - 1].offset, record->tagTable[i].offset);
    }
  }
}

// Size changes: where the element ends up and which bytes it keeps.
TEST_F(ElementStoreTest, SizeChangesKeepTheElementInPlaceOrMoveItToTheEnd) {
  struct Case {
    const char* name;
    const char* signature;
    uint32_t size;
    bool moves;
  };
  const Case cases[] = {
      {"shrink", "aaaa", 40, false},
      {"same size", "bbbb", 16, false},
      {"grow the last in place", "cccc", 4000, false},
      {"grow past the next", "aaaa", 101, true},
      {"grow a middle one past the next", "bbbb", 17, true},
  };
  for (const Case& c : cases) {
    KuProfileRecord* record = OpenForeign(kKuAccessRead);
    ASSERT_NE(record, nullptr);
    const KuTagEntry before = Entry(record, c.signature);
    const Bytes bytes = Element(record, c.signature);
    const uint64_t dataEnd = KuProfileDataEnd(*record, true);
    ASSERT_EQ(KuProfileSetElementSize(record, Sig(c.signature), c.size), kKuOk) << c.name;
    const KuTagEntry after = Entry(record, c.signature);
    EXPECT_EQ(after.size, c.size) << c.name;
    if (c.moves) {
      EXPECT_EQ(after.offset, dataEnd) << c.name;
      EXPECT_EQ(record->tagTable[record->tagCount - 1].signature, Sig(c.signature)) << c.name;
    } else {
      EXPECT_EQ(after.offset, before.offset) << c.name;
    }
    for (uint32_t i = 1; i < record->tagCount; ++i) {
      EXPECT_LE(record->tagTable[i - 1].offset, record->tagTable[i].offset) << c.name;
    }
    // The element keeps its bytes as far as they reach; new bytes are zero.
    Bytes expected = bytes;
    expected.resize(c.size, 0);
    EXPECT_EQ(Element(record, c.signature), expected) << c.name;
    EXPECT_EQ(record->dirty, 0) << c.name;
    Close(record);
  }
}

TEST_F(ElementStoreTest, GrowingIntoPaddingStaysInPlace) {
  ProfileBytes profile;
  profile.elements = {{"aaaa", Pattern(13, 1)}, {"bbbb", Pattern(8, 2)}};  // "aaaa" padded to 16
  KuProfileRecord* record = OpenOk(Write("padded.icc", profile.Build()), kKuAccessReadWrite);
  ASSERT_NE(record, nullptr);
  const uint32_t offset = Entry(record, "aaaa").offset;
  ASSERT_EQ(KuProfileSetElementSize(record, Sig("aaaa"), 16), kKuOk);
  EXPECT_EQ(Entry(record, "aaaa").offset, offset);
  ASSERT_EQ(KuProfileSetElementSize(record, Sig("aaaa"), 17), kKuOk);
  EXPECT_EQ(Entry(record, "aaaa").offset, 180u);  // the end of "bbbb" at 172
}

TEST_F(ElementStoreTest, NestedElementGrowsAwayFromTheOneAroundIt) {
  // "bbbb" lies inside "aaaa" and starts last: growing it in place would
  // overwrite the end of "aaaa".
  Bytes bytes(300, 0);
  for (size_t i = 156; i < bytes.size(); ++i) bytes[i] = static_cast<uint8_t>(i);
  PutBE32(bytes, 128, 2);
  const KuTagEntry entries[] = {{Sig("aaaa"), 156, 144}, {Sig("bbbb"), 200, 10}};
  for (size_t i = 0; i < 2; ++i) {
    PutBE32(bytes, 132 + 12 * i, entries[i].signature);
    PutBE32(bytes, 136 + 12 * i, entries[i].offset);
    PutBE32(bytes, 140 + 12 * i, entries[i].size);
  }
  KuProfileRecord* record = OpenOk(Write("nested.icc", bytes), kKuAccessReadWrite);
  ASSERT_NE(record, nullptr);
  const Bytes outer = Element(record, "aaaa");
  ASSERT_EQ(KuProfileSetElement(record, Sig("bbbb"), 0, 20, Pattern(20, 5).data()), kKuOk);
  EXPECT_EQ(Entry(record, "bbbb").offset, 300u);  // the end of "aaaa", not of "bbbb"
  ASSERT_EQ(KuProfileUpdate(record), kKuOk);
  EXPECT_EQ(Element(record, "aaaa"), outer);
  EXPECT_EQ(Element(record, "bbbb"), Pattern(20, 5));
}

TEST_F(ElementStoreTest, StoreThatMovesOneOfTwoEntriesOfASignature) {
  // The first "aaaa" has to move to grow; the store goes to it, not to the
  // second "aaaa" that lookups then find first.
  ProfileBytes profile;
  profile.elements = {{"aaaa", Pattern(8, 1)}, {"bbbb", Pattern(8, 2)}, {"aaaa", Pattern(8, 3)}};
  KuProfileRecord* record = OpenOk(Write("twice.icc", profile.Build()), kKuAccessReadWrite);
  ASSERT_NE(record, nullptr);
  const Bytes bytes = Pattern(12, 4);
  ASSERT_EQ(KuProfileSetElement(record, Sig("aaaa"), 0, 12, bytes.data()), kKuOk);
  ASSERT_EQ(record->tagCount, 3u);
  const KuTagEntry& moved = record->tagTable[2];
  EXPECT_EQ(moved.signature, Sig("aaaa"));
  EXPECT_EQ(moved.size, 12u);
  ASSERT_NE(record->elementData[2], nullptr);
  EXPECT_EQ(Bytes(record->elementData[2], record->elementData[2] + 12), bytes);
  EXPECT_EQ(record->elementData[1], nullptr);
  EXPECT_EQ(Element(record, "aaaa"), Pattern(8, 3));  // the second entry, untouched
}

TEST_F(ElementStoreTest, StoreIntoPartOfAnElementKeepsTheRest) {
  KuProfileRecord* record = OpenForeign(kKuAccessReadWrite);
  ASSERT_NE(record, nullptr);
  const uint8_t patch[4] = {0xDE, 0xAD, 0xBE, 0xEF};
  ASSERT_EQ(KuProfileSetElement(record, Sig("aaaa"), 10, 4, patch), kKuOk);
  Bytes expected = Pattern(100, 1);
  std::memcpy(expected.data() + 10, patch, 4);
  EXPECT_EQ(Element(record, "aaaa"), expected);
  // Storing past the end grows the element.
  ASSERT_EQ(KuProfileSetElement(record, Sig("cccc"), 6, 4, patch), kKuOk);
  Bytes grown = Pattern(8, 3);
  grown.resize(10);
  std::memcpy(grown.data() + 6, patch, 4);
  EXPECT_EQ(Element(record, "cccc"), grown);
}

TEST_F(ElementStoreTest, ReadOnlyRecordsCanBeSizedButNotStoredInto) {
  KuProfileRecord* record = OpenForeign(kKuAccessRead);
  ASSERT_NE(record, nullptr);
  const uint8_t byte = 1;
  EXPECT_EQ(KuProfileSetElement(record, Sig("aaaa"), 0, 1, &byte), kKuFailure);
  EXPECT_EQ(KuProfileSetHeader(record, record->header), kKuFailure);
  EXPECT_EQ(KuProfileUpdate(record), kKuFailure);
  EXPECT_EQ(KuProfileSetElementSize(record, Sig("dddd"), 8), kKuOk);
  EXPECT_EQ(record->dirty, 0);
  EXPECT_EQ(Element(record, "aaaa"), Pattern(100, 1));
}

TEST_F(ElementStoreTest, EndsBeyondThirtyTwoBitsAreRefused) {
  KuProfileRecord* record = NewMemory();
  ASSERT_NE(record, nullptr);
  const uint8_t byte = 1;
  EXPECT_EQ(KuProfileSetElement(record, Sig("aaaa"), 0xFFFFFFF0u, 0x20, &byte), kKuFailure);
  EXPECT_EQ(KuProfileSetElementSize(record, Sig("aaaa"), 0xFFFFFFF0u), kKuFailure);
  EXPECT_EQ(record->tagCount, 0u);
  EXPECT_EQ(KuProfileSetElement(record, Sig("aaaa"), 0, 1, nullptr), kKuFailure);
  EXPECT_EQ(record->tagCount, 0u);
}

}  // namespace
