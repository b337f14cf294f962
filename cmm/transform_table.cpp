// The module's transform handles: numbers from 256 up, never reused, so that
// a deleted or made-up handle is simply not found.
#include <mutex>
#include <unordered_map>

#include "cmm/kucmm.h"

namespace kucmm {
namespace {

struct Table {
  std::mutex mutex;
  std::unordered_map<uintptr_t, std::unique_ptr<ColorTransform>> transforms;
  uintptr_t next = kFirstHandle;
};

Table& TheTable() {
  static Table table;
  return table;
}

}  // namespace

uintptr_t AddTransform(std::unique_ptr<ColorTransform> transform) {
  Table& table = TheTable();
  std::lock_guard lock(table.mutex);
  const uintptr_t handle = table.next++;
  table.transforms.emplace(handle, std::move(transform));
  return handle;
}

std::unique_lock<std::mutex> LockTransforms() { return std::unique_lock<std::mutex>(TheTable().mutex); }

ColorTransform* FindTransform(uintptr_t handle) {
  Table& table = TheTable();
  const auto found = table.transforms.find(handle);
  return found != table.transforms.end() ? found->second.get() : nullptr;
}

bool RemoveTransform(uintptr_t handle) {
  Table& table = TheTable();
  std::lock_guard lock(table.mutex);
  return table.transforms.erase(handle) == 1;
}

}  // namespace kucmm
