/*
 * Turns handles into 32-bit ids and back. A 32-bit build casts the pointer and keeps nothing;
 * elsewhere a shared table is filled by KaHandleId, read by KaHandlePointer and emptied slot by
 * slot by KaHandleRelease, so an id resolves only between the first and the last.
 */
#include "frame/context_handles.h"

#include <cstddef>
#include <cstdint>
#include <new>
#include <vector>

#if UINTPTR_MAX == UINT32_MAX

// A 32-bit build keeps the handles themselves in the fields.
uint32_t KaHandleId(void* pointer) { return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(pointer)); }

void* KaHandlePointer(uint32_t id) { return reinterpret_cast<void*>(static_cast<uintptr_t>(id)); }

void KaHandleRelease(uint32_t) {}

#else

namespace {

// Slot i holds id i + 1; a null slot is free.
std::vector<void*>& Slots() {
  static std::vector<void*> slots;
  return slots;
}

}  // namespace

uint32_t KaHandleId(void* pointer) {
  if (pointer == nullptr) return 0;
  std::vector<void*>& slots = Slots();
  // The lowest free slot goes first: with ids 1 to 3 out and 2 released, the next pointer gets 2.
  for (size_t i = 0; i < slots.size(); ++i) {
    if (slots[i] == nullptr) {
      slots[i] = pointer;
      return static_cast<uint32_t>(i + 1);
    }
  }
  try {
    slots.push_back(pointer);
  } catch (const std::bad_alloc&) {
    return 0;
  }
  return static_cast<uint32_t>(slots.size());
}

void* KaHandlePointer(uint32_t id) {
  const std::vector<void*>& slots = Slots();
  return id != 0 && id <= slots.size() ? slots[id - 1] : nullptr;
}

void KaHandleRelease(uint32_t id) {
  std::vector<void*>& slots = Slots();
  if (id != 0 && id <= slots.size()) slots[id - 1] = nullptr;
}

#endif
