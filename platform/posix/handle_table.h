// Handles of the posix backend: small ids from a fixed table instead of raw
// pointers, so that a handle never allocated, already released or belonging to
// another kind of object is recognised instead of being dereferenced.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <utility>

#include "platform/posix/last_error.h"

namespace platform::posix {

// Each kind of handle has its own tag, so that handles of one kind are never
// valid in another table. Tags 1 to 7.
enum class HandleKind : uintptr_t {
  kFile = 1,
  kFind = 2,
  kGlobalMemory = 3,
  kRegistryKey = 4,
  kListControl = 5,
};

// Trivially destructible, so that a table defined at namespace scope is never
// torn down while the library's own unload code may still use it.
template <class T>
class HandleTable {
 public:
  static constexpr size_t kCapacity = 4096;

  explicit constexpr HandleTable(HandleKind kind) : tag_(static_cast<uintptr_t>(kind) << kTagShift) {}

  // The new handle (never 0 and always below 2^31), or 0 when the table is full.
  uintptr_t Add(std::unique_ptr<T> value) {
    std::lock_guard lock(mutex_);
    for (size_t step = 0; step < kCapacity; ++step) {
      const size_t index = (cursor_ + step) % kCapacity;
      Slot& slot = slots_[index];
      if (slot.value == nullptr) {
        slot.value = value.release();
        cursor_ = index + 1;
        return tag_ | (uintptr_t{slot.generation} << kGenerationShift) | (index + 1);
      }
    }
    return 0;
  }

  // Makes an object of the arguments and adds it: the new handle, or 0 when
  // memory ran out (ENOMEM) or the table is full (EMFILE), with the error set.
  template <class... Args>
  uintptr_t Make(Args&&... args) {
    std::unique_ptr<T> value =
        AnswerOutOfMemory(std::unique_ptr<T>(), [&] { return std::unique_ptr<T>(new T{std::forward<Args>(args)...}); });
    if (value == nullptr) return 0;
    const uintptr_t handle = Add(std::move(value));
    if (handle == 0) SetLastError(EMFILE);
    return handle;
  }

  // Calls f with the object of the handle, or with null when the handle is
  // not a live handle of this table. The table stays locked during the call.
  template <class F>
  auto With(uintptr_t handle, F&& f) {
    std::lock_guard lock(mutex_);
    Slot* slot = Find(handle);
    return f(slot != nullptr ? slot->value : static_cast<T*>(nullptr));
  }

  // Takes the object out of the table; null when the handle is not live.
  std::unique_ptr<T> Remove(uintptr_t handle) {
    std::lock_guard lock(mutex_);
    Slot* slot = Find(handle);
    if (slot == nullptr) return nullptr;
    std::unique_ptr<T> value(slot->value);
    slot->value = nullptr;
    slot->generation = slot->generation % kMaxGeneration + 1;
    return value;
  }

 private:
  static constexpr unsigned kGenerationShift = 13;
  static constexpr unsigned kTagShift = 28;
  static constexpr uint32_t kMaxGeneration = (1u << (kTagShift - kGenerationShift)) - 1;
  static_assert(kCapacity < (1u << kGenerationShift));

  struct Slot {
    uint32_t generation = 1;
    T* value = nullptr;
  };

  Slot* Find(uintptr_t handle) {
    const uintptr_t index = (handle & ((uintptr_t{1} << kGenerationShift) - 1)) - 1;
    const uintptr_t generation = (handle >> kGenerationShift) & kMaxGeneration;
    if ((handle & ~((uintptr_t{1} << kTagShift) - 1)) != tag_ || index >= kCapacity) return nullptr;
    Slot& slot = slots_[index];
    if (slot.value == nullptr || slot.generation != generation) return nullptr;
    return &slot;
  }

  uintptr_t tag_;
  std::mutex mutex_;
  size_t cursor_ = 0;
  Slot slots_[kCapacity] = {};
};

}  // namespace platform::posix
