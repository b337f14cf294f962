// The module's transform handles: numbers from 256 up, never reused, so that
// a deleted or made-up handle is simply not found. No lock: a handle's entry
// is one atomic word holding the transform's address, a "deleted" mark and the
// number of calls using it; the last of the deletion and those calls frees it.
#include <atomic>
#include <new>

#include "cmm/kucmm.h"

namespace kucmm {
namespace {

static_assert(sizeof(void*) <= 8 && std::atomic<uint64_t>::is_always_lock_free);

// Addresses fit the low 48 bits (32 on a 32-bit build); the calls count above.
constexpr int kAddressBits = sizeof(void*) == 8 ? 48 : 32;
constexpr uint64_t kAddressMask = (uint64_t{1} << kAddressBits) - 1;
constexpr uint64_t kOneCall = uint64_t{1} << kAddressBits;
constexpr uint64_t kDeleted = 1;  // transforms are aligned, so bit 0 is free

using Entry = std::atomic<uint64_t>;

// Entries in segments made as handles reach them; segments are never freed.
constexpr uintptr_t kSegmentBits = 12;
constexpr uintptr_t kSegmentSize = uintptr_t{1} << kSegmentBits;
constexpr uintptr_t kSegments = uintptr_t{1} << 16;

ColorTransform* AddressOf(uint64_t entry);

// Unloading the module frees what the host left: no call can be running then.
struct Table {
  ~Table() {
    for (std::atomic<Entry*>& slot : segments) {
      Entry* segment = slot.load(std::memory_order_acquire);
      if (segment == nullptr) continue;
      for (uintptr_t i = 0; i < kSegmentSize; ++i) {
        const uint64_t entry = segment[i].load(std::memory_order_acquire);
        if ((entry & kDeleted) == 0) delete AddressOf(entry);
      }
      delete[] segment;
    }
  }
  std::atomic<Entry*> segments[kSegments];
  std::atomic<uintptr_t> next{0};
};

Table& TheTable() {
  static Table table;
  return table;
}

ColorTransform* AddressOf(uint64_t entry) {
  return reinterpret_cast<ColorTransform*>(static_cast<uintptr_t>(entry & kAddressMask & ~kDeleted));
}

// The entry of a handle; null for a handle never given out (or, with make,
// when the table is full or out of memory).
Entry* EntryOf(uintptr_t handle, bool make) {
  if (handle < kFirstHandle) return nullptr;
  const uintptr_t index = handle - kFirstHandle;
  if (index >= kSegments * kSegmentSize) return nullptr;
  std::atomic<Entry*>& slot = TheTable().segments[index >> kSegmentBits];
  Entry* segment = slot.load(std::memory_order_acquire);
  if (segment == nullptr && make) {
    Entry* fresh = new (std::nothrow) Entry[kSegmentSize];
    if (fresh == nullptr) return nullptr;
    for (uintptr_t i = 0; i < kSegmentSize; ++i) fresh[i].store(0, std::memory_order_relaxed);
    if (slot.compare_exchange_strong(segment, fresh, std::memory_order_acq_rel)) {
      segment = fresh;
    } else {
      delete[] fresh;
    }
  }
  return segment != nullptr ? &segment[index & (kSegmentSize - 1)] : nullptr;
}

}  // namespace

uintptr_t AddTransform(std::unique_ptr<ColorTransform> transform) {
  const auto address = reinterpret_cast<uintptr_t>(transform.get());
  if ((address & ~kAddressMask) != 0 || (address & kDeleted) != 0) return 0;
  const uintptr_t handle = kFirstHandle + TheTable().next.fetch_add(1, std::memory_order_relaxed);
  Entry* entry = EntryOf(handle, true);
  if (entry == nullptr) return 0;
  entry->store(address, std::memory_order_release);
  transform.release();
  return handle;
}

TransformUse::TransformUse(uintptr_t handle) : entry_(EntryOf(handle, false)) {
  if (entry_ == nullptr) return;
  uint64_t seen = entry_->load(std::memory_order_acquire);
  while (true) {
    if (AddressOf(seen) == nullptr || (seen & kDeleted) != 0) {
      entry_ = nullptr;
      return;
    }
    if (entry_->compare_exchange_weak(seen, seen + kOneCall, std::memory_order_acquire)) break;
  }
  transform_ = AddressOf(seen);
}

TransformUse::~TransformUse() {
  if (entry_ == nullptr) return;
  const uint64_t before = entry_->fetch_sub(kOneCall, std::memory_order_acq_rel);
  if ((before & kDeleted) != 0 && before >> kAddressBits == 1) delete transform_;
}

bool RemoveTransform(uintptr_t handle) {
  Entry* entry = EntryOf(handle, false);
  if (entry == nullptr) return false;
  const uint64_t before = entry->fetch_or(kDeleted, std::memory_order_acq_rel);
  if (AddressOf(before) == nullptr || (before & kDeleted) != 0) return false;
  if (before >> kAddressBits == 0) delete AddressOf(before);
  return true;
}

}  // namespace kucmm
