// The module's transform handles: numbers from 256 up, never reused, so that
// a deleted or made-up handle is simply not found. No lock on a call: a
// handle's entry is one atomic word (the transform's address and a "deleted"
// mark), and a call announces the transform it uses in its thread's hazard
// slot. Deleting marks the entry, makes every thread's announcement visible
// (one process-wide barrier, so that calls need none of their own), and frees
// the transform once no slot holds it: at once, or at a later deletion.
#include <atomic>
#include <mutex>
#include <new>
#include <utility>
#include <vector>

#if defined(__linux__)
#include <linux/membarrier.h>
#include <sys/syscall.h>
#include <unistd.h>
#endif

#include "cmm/kucmm.h"

namespace kucmm {

// One per thread that has made a call, kept for the next thread when its own
// ends; never freed before the module is unloaded.
struct Slot {
  std::atomic<ColorTransform*> hazard{nullptr};
  std::atomic<bool> taken{true};
  Slot* next = nullptr;
};

namespace {

constexpr uintptr_t kDeleted = 1;  // transforms are aligned, so bit 0 is free

using Entry = std::atomic<uintptr_t>;

// Entries in segments made as handles reach them.
constexpr uintptr_t kSegmentBits = 12;
constexpr uintptr_t kSegmentSize = uintptr_t{1} << kSegmentBits;
constexpr uintptr_t kSegments = uintptr_t{1} << 16;

ColorTransform* AddressOf(uintptr_t entry) { return reinterpret_cast<ColorTransform*>(entry & ~kDeleted); }

bool ProcessBarrierWorks() {
#if defined(__linux__)
  return syscall(__NR_membarrier, MEMBARRIER_CMD_REGISTER_PRIVATE_EXPEDITED, 0, 0) == 0;
#else
  return false;
#endif
}

struct Table {
  // Unloading the module frees what the host left: no call can be running then.
  ~Table() {
    for (std::atomic<Entry*>& slot : segments) {
      Entry* segment = slot.load(std::memory_order_acquire);
      if (segment == nullptr) continue;
      for (uintptr_t i = 0; i < kSegmentSize; ++i) {
        const uintptr_t entry = segment[i].load(std::memory_order_acquire);
        if ((entry & kDeleted) == 0) delete AddressOf(entry);
      }
      delete[] segment;
    }
    for (ColorTransform* transform : retired) delete transform;
    for (Slot* slot = slots.load(std::memory_order_acquire); slot != nullptr;) delete std::exchange(slot, slot->next);
  }

  std::atomic<Entry*> segments[kSegments];
  std::atomic<uintptr_t> next{0};
  std::atomic<Slot*> slots{nullptr};
  // When the kernel cannot make every thread's announcement visible at once,
  // each call fences instead.
  const bool processBarrier = ProcessBarrierWorks();
  std::mutex retiring;  // deletions only
  std::vector<ColorTransform*> retired;
};

// Out of line, so that a call carries only the check that it is made, not
// the making.
[[gnu::noinline]] Table& TheTable() {
  static Table table;
  return table;
}

// Where a handle's entry lies: null past the table, or in a segment not
// yet made.
std::atomic<Entry*>* SegmentOf(Table& table, uintptr_t handle) {
  const uintptr_t index = handle - kFirstHandle;  // handles below wrap to beyond the table
  return index < kSegments * kSegmentSize ? &table.segments[index >> kSegmentBits] : nullptr;
}

Entry* At(Entry* segment, uintptr_t handle) { return &segment[(handle - kFirstHandle) & (kSegmentSize - 1)]; }

// The entry of a handle; null for a handle never given out.
Entry* EntryOf(Table& table, uintptr_t handle) {
  std::atomic<Entry*>* slot = SegmentOf(table, handle);
  Entry* segment = slot != nullptr ? slot->load(std::memory_order_acquire) : nullptr;
  return segment != nullptr ? At(segment, handle) : nullptr;
}

// The entry of a new handle, its segment made when it is the first there;
// null when the table is full or out of memory.
Entry* NewEntry(Table& table, uintptr_t handle) {
  std::atomic<Entry*>* slot = SegmentOf(table, handle);
  if (slot == nullptr) return nullptr;
  Entry* segment = slot->load(std::memory_order_acquire);
  if (segment == nullptr) {
    Entry* fresh = new (std::nothrow) Entry[kSegmentSize];
    if (fresh == nullptr) return nullptr;
    for (uintptr_t i = 0; i < kSegmentSize; ++i) fresh[i].store(0, std::memory_order_relaxed);
    if (slot->compare_exchange_strong(segment, fresh, std::memory_order_acq_rel)) {
      segment = fresh;
    } else {
      delete[] fresh;
    }
  }
  return At(segment, handle);
}

Slot* TakeSlot() {
  Table& table = TheTable();
  for (Slot* slot = table.slots.load(std::memory_order_acquire); slot != nullptr; slot = slot->next) {
    bool taken = false;
    if (slot->taken.compare_exchange_strong(taken, true, std::memory_order_acquire)) return slot;
  }
  auto* slot = new Slot;
  slot->next = table.slots.load(std::memory_order_relaxed);
  while (!table.slots.compare_exchange_weak(slot->next, slot, std::memory_order_release)) {
  }
  return slot;
}

// The thread's slot as one plain word of the static thread-local block where
// the platform has one: a call reads it in one load, without the lookup and
// the initialisation check of a thread-local object.
#if defined(__ELF__)
#define KUCMM_STATIC_TLS __attribute__((tls_model("initial-exec")))
#else
#define KUCMM_STATIC_TLS
#endif
thread_local Slot* mySlot KUCMM_STATIC_TLS = nullptr;

struct ThreadSlot {
  Slot* slot = TakeSlot();
  ~ThreadSlot() {
    mySlot = nullptr;
    slot->taken.store(false, std::memory_order_release);
  }
};

[[gnu::noinline]] Slot& FirstSlot() {
  thread_local ThreadSlot mine;
  mySlot = mine.slot;
  return *mine.slot;
}

Slot& MySlot() {
  Slot* slot = mySlot;
  return slot != nullptr ? *slot : FirstSlot();
}

// Frees every retired transform that no call announces. Under retiring.
void FreeUnused(Table& table) {
#if defined(__linux__)
  if (table.processBarrier) syscall(__NR_membarrier, MEMBARRIER_CMD_PRIVATE_EXPEDITED, 0, 0);
#endif
  std::vector<ColorTransform*> used;
  for (Slot* slot = table.slots.load(std::memory_order_acquire); slot != nullptr; slot = slot->next) {
    used.push_back(slot->hazard.load(std::memory_order_seq_cst));
  }
  std::vector<ColorTransform*> kept;
  for (ColorTransform* transform : table.retired) {
    bool inUse = false;
    for (ColorTransform* announced : used) inUse = inUse || announced == transform;
    if (inUse) {
      kept.push_back(transform);
    } else {
      delete transform;
    }
  }
  table.retired = std::move(kept);
}

}  // namespace

uintptr_t AddTransform(std::unique_ptr<ColorTransform> transform) {
  const auto address = reinterpret_cast<uintptr_t>(transform.get());
  if ((address & kDeleted) != 0) return 0;
  Table& table = TheTable();
  const uintptr_t handle = kFirstHandle + table.next.fetch_add(1, std::memory_order_relaxed);
  Entry* entry = NewEntry(table, handle);
  if (entry == nullptr) return 0;
  entry->store(address, std::memory_order_release);
  transform.release();
  return handle;
}

TransformUse::TransformUse(uintptr_t handle) {
  Table& table = TheTable();
  Entry* entry = EntryOf(table, handle);
  if (entry == nullptr) return;
  const uintptr_t seen = entry->load(std::memory_order_acquire);
  if (AddressOf(seen) == nullptr || (seen & kDeleted) != 0) return;
  Slot& slot = MySlot();
  // A deletion either sees the announcement or is seen here: through the
  // deletion's process-wide barrier, or else through sequential consistency.
  if (table.processBarrier) {
    slot.hazard.store(AddressOf(seen), std::memory_order_relaxed);
    std::atomic_signal_fence(std::memory_order_seq_cst);
  } else {
    slot.hazard.exchange(AddressOf(seen), std::memory_order_seq_cst);
  }
  if (entry->load(std::memory_order_seq_cst) != seen) {
    slot.hazard.store(nullptr, std::memory_order_release);
    return;
  }
  slot_ = &slot;
  transform_ = AddressOf(seen);
}

TransformUse::~TransformUse() {
  if (slot_ != nullptr) slot_->hazard.store(nullptr, std::memory_order_release);
}

bool RemoveTransform(uintptr_t handle) {
  Table& table = TheTable();
  Entry* entry = EntryOf(table, handle);
  if (entry == nullptr) return false;
  const uintptr_t before = entry->fetch_or(kDeleted, std::memory_order_seq_cst);
  if (AddressOf(before) == nullptr || (before & kDeleted) != 0) return false;
  const std::lock_guard lock(table.retiring);
  table.retired.push_back(AddressOf(before));
  FreeUnused(table);
  return true;
}

}  // namespace kucmm
