// Movable global memory: a handle names a zero-filled block in a table, so
// that a stale or invented handle is recognised instead of dereferenced.
#include <cerrno>
#include <cstring>
#include <memory>
#include <new>

#include "platform/platform.h"
#include "platform/posix/handle_table.h"
#include "platform/posix/last_error.h"

namespace platform {
namespace {

struct Block {
  std::unique_ptr<uint8_t[]> bytes;
  size_t size;
  uint32_t locks = 0;
};

constinit posix::HandleTable<Block> gBlocks{posix::HandleKind::kGlobalMemory};

uintptr_t Id(GlobalHandle memory) { return reinterpret_cast<uintptr_t>(memory); }

}  // namespace

GlobalHandle GlobalAlloc(uint32_t /*flags*/, size_t size) {
  // Every block is zero-filled, whatever the flags say.
  std::unique_ptr<uint8_t[]> bytes(new (std::nothrow) uint8_t[size == 0 ? 1 : size]());
  if (bytes == nullptr) {
    posix::SetLastError(ENOMEM);
    return nullptr;
  }
  const uintptr_t handle = gBlocks.Make(std::move(bytes), size);
  if (handle == 0) {
    posix::SetLastError(ENOMEM);
    return nullptr;
  }
  return reinterpret_cast<GlobalHandle>(handle);
}

void* GlobalLock(GlobalHandle memory) {
  void* data = gBlocks.With(Id(memory), [](Block* block) -> void* {
    if (block == nullptr) return nullptr;
    ++block->locks;
    return block->bytes.get();
  });
  if (data == nullptr) posix::SetLastError(EINVAL);
  return data;
}

bool GlobalUnlock(GlobalHandle memory) {
  // As on Windows: true while the block stays locked, false once unlocked
  // (and for a handle that is not locked or not known).
  return gBlocks.With(Id(memory), [](Block* block) {
    if (block == nullptr || block->locks == 0) {
      posix::SetLastError(EINVAL);
      return false;
    }
    return --block->locks > 0;
  });
}

GlobalHandle GlobalFree(GlobalHandle memory) {
  if (memory == nullptr) return nullptr;
  if (gBlocks.Remove(Id(memory)) == nullptr) {
    posix::SetLastError(EINVAL);
    return memory;
  }
  return nullptr;
}

size_t GlobalSize(GlobalHandle memory) {
  return gBlocks.With(Id(memory), [](Block* block) { return block != nullptr ? block->size : size_t{0}; });
}

}  // namespace platform
