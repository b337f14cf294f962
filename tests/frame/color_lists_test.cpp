/*
 * Tests color lists both through the public calls and by editing the memory block behind a handle.
 * A block is a 924-byte header followed by records, normally 204 bytes apart. The tests patch
 * single header fields to see how the library treats lists it did not write that way itself.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "platform/platform.h"
#include "tintex/tintex.h"

namespace {

VuDerev Marked(uint8_t byte) {
  VuDerev color;
  std::memset(&color, byte, sizeof color);
  return color;
}

// Leaves the block locked; callers unlock it once they have finished with the pointer.
uint8_t* Block(KaListHandle list) { return static_cast<uint8_t*>(platform::GlobalLock(list)); }

TEST(ColorLists, CreateWritesTheHeaderAndZeroRecords) {
  KaListHandle list = KaCreateList(3);
  ASSERT_NE(list, nullptr);
  // 924 bytes of header and 3 records of 204 bytes make 1536.
  EXPECT_EQ(platform::GlobalSize(list), 1536u);
  EXPECT_EQ(KaGetListCount(list), 3u);
  const uint8_t* block = Block(list);
  uint32_t words[4];
  std::memcpy(words, block + 8, sizeof words);
  EXPECT_EQ(words[0], 4u);    // listVersion
  EXPECT_EQ(words[1], 3u);    // listCount
  EXPECT_EQ(words[2], 924u);  // firstRecordOffset
  EXPECT_EQ(words[3], 204u);  // recordStride
  EXPECT_EQ(block[848], 1);
  EXPECT_EQ(block[918], 0xFF);
  for (size_t i = 924; i < 1536; ++i) ASSERT_EQ(block[i], 0) << i;
  platform::GlobalUnlock(list);
  KaDisposeList(list);
}

TEST(ColorLists, RecordsRoundTripWithinTheCount) {
  KaListHandle list = KaCreateList(3);
  const VuDerev in = Marked(0x3C);
  VuDerev out = Marked(0);
  EXPECT_EQ(KaSetListColor(0, list, 1, &in), 0xFF);
  EXPECT_EQ(KaGetListColor(0, list, 1, &out), 0xFF);
  EXPECT_EQ(std::memcmp(&in, &out, sizeof in), 0);

  const VuDerev untouched = Marked(0x77);
  out = untouched;
  // Valid indexes are 0 to 2. Index 3 is refused and the output record keeps its previous bytes.
  EXPECT_EQ(KaGetListColor(0, list, 3, &out), 0);
  EXPECT_EQ(KaSetListColor(0, list, 3, &in), 0);
  EXPECT_EQ(std::memcmp(&out, &untouched, sizeof out), 0);
  KaDisposeList(list);

  KaListHandle empty = KaCreateList(0);
  EXPECT_EQ(platform::GlobalSize(empty), 924u);
  EXPECT_EQ(KaGetListColor(0, empty, 0, &out), 0);
  KaDisposeList(empty);
}

TEST(ColorLists, OtherVersionsAreReadOnly) {
  KaListHandle list = KaCreateList(2);
  const VuDerev in = Marked(0x11);
  ASSERT_EQ(KaSetListColor(0, list, 0, &in), 0xFF);
  const uint32_t version = 3;
  // Overwrites listVersion at offset 8. Writing is then refused, but the record stored earlier
  // still reads back.
  std::memcpy(Block(list) + 8, &version, sizeof version);
  platform::GlobalUnlock(list);
  const VuDerev other = Marked(0x22);
  EXPECT_EQ(KaSetListColor(0, list, 0, &other), 0);
  VuDerev out;
  EXPECT_EQ(KaGetListColor(0, list, 0, &out), 0xFF);
  EXPECT_EQ(std::memcmp(&in, &out, sizeof in), 0);
  KaDisposeList(list);
}

TEST(ColorLists, ShortStrideReadsBackCleared) {
  KaListHandle list = KaCreateList(2);
  uint8_t* block = Block(list);
  const uint32_t stride = 100;
  std::memcpy(block + 20, &stride, sizeof stride);
  // With the stride patched to 100, record 1 starts at 924 + 100 = 1024. Only 100 bytes are taken
  // from there.
  std::memset(block + 924 + stride, 0xAB, stride);  // record 1 at the short stride
  platform::GlobalUnlock(list);
  VuDerev out = Marked(0x55);
  ASSERT_EQ(KaGetListColor(0, list, 1, &out), 0xFF);
  const uint8_t* bytes = reinterpret_cast<const uint8_t*>(&out);
  for (size_t i = 0; i < stride; ++i) ASSERT_EQ(bytes[i], 0xAB) << i;
  EXPECT_EQ(out.recordSize, 204);  // beyond the stride: cleared
  EXPECT_EQ(out.reserved2, 0u);
  KaDisposeList(list);
}

// A header a host scribbled on, a dead handle or a count too large never
// sends the library outside memory.
TEST(ColorLists, BadHandlesAndHeadersFailSafely) {
  VuDerev out;
  EXPECT_EQ(KaGetListCount(nullptr), 0u);
  EXPECT_EQ(KaGetListColor(0, nullptr, 0, &out), 0);
  int notAList = 0;
  EXPECT_EQ(KaGetListCount(&notAList), 0u);
  EXPECT_EQ(KaSetListColor(0, &notAList, 0, &out), 0);

  KaListHandle freed = KaCreateList(1);
  KaDisposeList(freed);
  EXPECT_EQ(KaGetListCount(freed), 0u);
  EXPECT_EQ(KaGetListColor(0, freed, 0, &out), 0);

  KaListHandle list = KaCreateList(1);
  const uint32_t hugeCount = 1000;
  std::memcpy(Block(list) + 12, &hugeCount, sizeof hugeCount);
  platform::GlobalUnlock(list);
  // The patched count would allow index 999, but that record would start at 924 + 999 * 204 =
  // 204720 in a block of 1128 bytes. The count alone therefore does not decide.
  EXPECT_EQ(KaGetListColor(0, list, 999, &out), 0);
  EXPECT_EQ(KaSetListColor(0, list, 999, &out), 0);
  KaDisposeList(list);

  // The true size is 4294968168 bytes, which would wrap to 872 in 32 bits, less than the header
  // alone.
  EXPECT_EQ(KaCreateList(21053761), nullptr);  // 924 + 204·n passes 2^32
}

TEST(ColorLists, HeaderEntriesDoNothing) {
  EXPECT_EQ(KaListGetHeader(), 0);
  EXPECT_EQ(KaListSetHeader(), 0);
}

}  // namespace
