#include <cstring>
#include <limits>

#include "platform/platform.h"
#include "tintex/tintex.h"

namespace {

constexpr uint32_t kRecordSize = sizeof(VuDerev);

// Header fields the library reads; the rest belongs to the host.
struct ListHeader {
  uint32_t reserved0;
  uint16_t reserved4;
  uint16_t reserved6;
  uint32_t listVersion;
  uint32_t listCount;
  uint32_t firstRecordOffset;
  uint32_t recordStride;
};

// A locked list, unlocked when it goes out of scope; null when the handle is not a live block.
class LockedList {
 public:
  explicit LockedList(KaListHandle list)
      : list_(list), block_(static_cast<uint8_t*>(platform::GlobalLock(list))), size_(platform::GlobalSize(list)) {
    if (block_ != nullptr && size_ < sizeof(ListHeader)) {
      platform::GlobalUnlock(list_);
      block_ = nullptr;
    }
  }
  ~LockedList() {
    if (block_ != nullptr) platform::GlobalUnlock(list_);
  }
  LockedList(const LockedList&) = delete;
  LockedList& operator=(const LockedList&) = delete;

  bool locked() const { return block_ != nullptr; }
  ListHeader header() const {
    ListHeader header;
    std::memcpy(&header, block_, sizeof header);
    return header;
  }
  // The record's bytes, or null when they would lie outside the block (a header
  // a host changed must not send the library past its end).
  uint8_t* Record(uint32_t index, uint32_t bytes) const {
    const ListHeader h = header();
    const uint64_t start = h.firstRecordOffset + static_cast<uint64_t>(index) * h.recordStride;
    return start + bytes <= size_ ? block_ + start : nullptr;
  }

 private:
  KaListHandle list_;
  uint8_t* block_;
  size_t size_;
};

void WriteHeader(uint8_t* block, uint32_t count) {
  const ListHeader header = {0, 0, 0, kKaListVersion, count, kKaListHeaderSize, kRecordSize};
  std::memcpy(block, &header, sizeof header);
  const uint16_t one = 1;
  std::memcpy(block + 848, &one, sizeof one);
  block[918] = 0xFF;
}

}  // namespace

extern "C" {

KaListHandle KaCreateList(uint32_t count) {
  const uint64_t bytes = kKaListHeaderSize + static_cast<uint64_t>(count) * kRecordSize;
  if (bytes > std::numeric_limits<uint32_t>::max()) return nullptr;
  const KaListHandle list = platform::GlobalAlloc(
      platform::kGmemMoveable | platform::kGmemZeroInit | platform::kGmemShare, static_cast<size_t>(bytes));
  if (list == nullptr) return nullptr;
  void* block = platform::GlobalLock(list);
  if (block == nullptr) {
    platform::GlobalFree(list);
    return nullptr;
  }
  WriteHeader(static_cast<uint8_t*>(block), count);
  platform::GlobalUnlock(list);
  return list;
}

void KaDisposeList(KaListHandle list) {
  if (list != nullptr) platform::GlobalFree(list);
}

uint32_t KaGetListCount(KaListHandle list) {
  const LockedList locked(list);
  return locked.locked() ? locked.header().listCount : 0;
}

KaBool KaGetListColor(uint32_t, KaListHandle list, uint32_t index, VuDerev* color) {
  const LockedList locked(list);
  if (!locked.locked() || index >= locked.header().listCount) return 0;
  const uint32_t stride = locked.header().recordStride;
  // Records written with a shorter stride read back with the rest cleared.
  const uint32_t bytes = stride < kRecordSize ? stride : kRecordSize;
  const uint8_t* source = locked.Record(index, bytes);
  if (source == nullptr) return 0;
  if (bytes < kRecordSize) KaClear(color);
  std::memcpy(color, source, bytes);
  return 0xFF;
}

KaBool KaSetListColor(uint32_t, KaListHandle list, uint32_t index, const VuDerev* color) {
  const LockedList locked(list);
  if (!locked.locked()) return 0;
  const ListHeader header = locked.header();
  if (index >= header.listCount || header.listVersion != kKaListVersion) return 0;
  uint8_t* target = locked.Record(index, kRecordSize);
  if (target == nullptr) return 0;
  std::memcpy(target, color, kRecordSize);
  return 0xFF;
}

}  // extern "C"
