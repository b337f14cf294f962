/*
 * Takes global memory blocks through their life: allocate, lock to get a pointer, write, unlock,
 * free. The result conventions matter throughout: GlobalFree answers null on success and the
 * handle itself on failure, while GlobalUnlock answers true just while locks remain. The later
 * tests push the same calls with stale and foreign handles, with size zero, and from eight threads
 * at once.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <thread>
#include <vector>

#include "platform/platform.h"

namespace {

using namespace platform;

TEST(GlobalMemory, BlocksAreZeroFilledAndKeepTheirContents) {
  const GlobalHandle memory = GlobalAlloc(kGmemMoveable | kGmemShare, 100);
  ASSERT_NE(memory, nullptr);
  EXPECT_EQ(GlobalSize(memory), 100u);
  auto* bytes = static_cast<uint8_t*>(GlobalLock(memory));
  ASSERT_NE(bytes, nullptr);
  for (int i = 0; i < 100; ++i) EXPECT_EQ(bytes[i], 0) << i;
  // Seven bytes are the six letters plus the terminator, so the second lock can compare the
  // contents as a C string.
  std::memcpy(bytes, "colour", 7);
  // One lock was taken, so this unlock brings the count to zero and false is the expected answer,
  // not a failure.
  EXPECT_FALSE(GlobalUnlock(memory));
  EXPECT_STREQ(static_cast<const char*>(GlobalLock(memory)), "colour");
  GlobalUnlock(memory);
  EXPECT_EQ(GlobalFree(memory), nullptr);
}

TEST(GlobalMemory, UnlockAnswersWhetherTheBlockStaysLocked) {
  const GlobalHandle memory = GlobalAlloc(kGmemMoveable, 8);
  ASSERT_NE(GlobalLock(memory), nullptr);
  ASSERT_NE(GlobalLock(memory), nullptr);
  EXPECT_TRUE(GlobalUnlock(memory));
  EXPECT_FALSE(GlobalUnlock(memory));
  EXPECT_FALSE(GlobalUnlock(memory));  // not locked any more
  EXPECT_NE(GlobalLock(memory), nullptr);
  EXPECT_EQ(GlobalFree(memory), nullptr);  // freeing a locked block works
}

TEST(GlobalMemory, FreedAndInventedHandlesFailWithoutCrashing) {
  const GlobalHandle freed = GlobalAlloc(kGmemMoveable, 16);
  ASSERT_EQ(GlobalFree(freed), nullptr);
  // The slot is reused, but the old handle stays dead.
  const GlobalHandle reused = GlobalAlloc(kGmemMoveable, 16);
  ASSERT_NE(reused, nullptr);
  EXPECT_NE(reused, freed);
  int local = 0;
  const WindowHandle control = CreateListControl();
  // Four ways to be wrong: a freed handle, a stack address, an arbitrary number, and a live handle
  // of another kind.
  for (GlobalHandle bad : {freed, static_cast<GlobalHandle>(&local), reinterpret_cast<GlobalHandle>(0x1234),
                           static_cast<GlobalHandle>(control)}) {
    SCOPED_TRACE(bad);
    EXPECT_EQ(GlobalLock(bad), nullptr);
    EXPECT_FALSE(GlobalUnlock(bad));
    EXPECT_EQ(GlobalSize(bad), 0u);
    EXPECT_EQ(GlobalFree(bad), bad);
  }
  EXPECT_EQ(GlobalLock(nullptr), nullptr);
  EXPECT_EQ(GlobalFree(nullptr), nullptr);
  // The refused calls on the stale handle must not have reached the block that came after it.
  EXPECT_EQ(GlobalSize(reused), 16u);
  EXPECT_EQ(GlobalFree(reused), nullptr);
  DestroyListControl(control);
}

TEST(GlobalMemory, ZeroSizedBlocks) {
  const GlobalHandle empty = GlobalAlloc(kGmemMoveable, 0);
  ASSERT_NE(empty, nullptr);
  EXPECT_EQ(GlobalSize(empty), 0u);
  EXPECT_EQ(GlobalFree(empty), nullptr);
}

TEST(GlobalMemory, ThreadsAllocateLockAndFreeConcurrently) {
  std::vector<std::thread> threads;
  // One element per thread lets the workers count failures without a lock; the main thread reads
  // them after the joins.
  std::vector<int> failures(8, 0);
  for (int t = 0; t < 8; ++t) {
    threads.emplace_back([t, &failures] {
      for (int i = 0; i < 500; ++i) {
        const GlobalHandle memory = GlobalAlloc(kGmemMoveable, 32);
        auto* bytes = static_cast<uint8_t*>(GlobalLock(memory));
        // Byte 31 is the last of 32 and is set to 1 before the free, so recycled memory that was
        // not cleared shows up in a later round.
        if (bytes == nullptr || bytes[31] != 0) {
          ++failures[t];
          continue;
        }
        bytes[31] = 1;
        GlobalUnlock(memory);
        if (GlobalFree(memory) != nullptr) ++failures[t];
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(failures, std::vector<int>(8, 0));
}

}  // namespace
