// Writing a profile back to its file.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <limits>

#include "icc/profile_engine.h"
#include "icc/profile_io.h"
#include "platform/platform.h"

namespace {

constexpr uint32_t kCountOffset = 128;
constexpr uint64_t kTableStart = 132;
constexpr uint64_t kEntrySize = 12;

uint64_t TableEnd(const KuProfileRecord& record) { return kTableStart + kEntrySize * record.tagCount; }

KuStatus WriteElements(KuProfileRecord& record) {
  for (uint32_t i = 0; i < record.tagCount; ++i) {
    uint8_t*& buffer = record.elementData[i];
    if (buffer == nullptr) continue;
    const KuTagEntry& entry = record.tagTable[i];
    if (entry.offset == 0 || entry.size == 0 || !KuWriteAt(record, entry.offset, buffer, entry.size)) {
      return kKuFailure;
    }
    std::free(buffer);
    buffer = nullptr;
  }
  return kKuOk;
}

KuStatus WriteHeader(const KuProfileRecord& record) {
  PROFILEHEADER header = record.header;
  header.phSize = static_cast<uint32_t>(KuProfileDataEnd(record, false));
  uint8_t bytes[128];
  KuHeaderToFileOrder(header, bytes);
  return KuWriteAt(record, 0, bytes, sizeof bytes) ? kKuOk : kKuFailure;
}

// Nothing at all for an empty table, not even the count.
KuStatus WriteTable(const KuProfileRecord& record) {
  if (record.tagCount == 0) return kKuOk;
  const uint64_t length = TableEnd(record) - kCountOffset;
  auto* bytes = static_cast<uint8_t*>(std::malloc(length));
  if (bytes == nullptr) return kKuOutOfMemory;
  KuStoreBE32(record.tagCount, bytes);
  for (uint32_t i = 0; i < record.tagCount; ++i) {
    uint8_t* at = bytes + 4 + kEntrySize * i;
    KuStoreBE32(record.tagTable[i].signature, at);
    KuStoreBE32(record.tagTable[i].offset, at + 4);
    KuStoreBE32(record.tagTable[i].size, at + 8);
  }
  const bool written = KuWriteAt(record, kCountOffset, bytes, static_cast<uint32_t>(length));
  std::free(bytes);
  return written ? kKuOk : kKuFailure;
}

}  // namespace

KuStatus KuProfileMakeTableRoom(KuProfileRecord& record) {
  const uint64_t tableEnd = TableEnd(record);
  // The end of the data may itself lie inside the table (elements of size 0,
  // or all elements below the table's end): a moved element always lands
  // beyond the table, so each element moves at most once.
  const uint64_t clear = (tableEnd + 3) & ~uint64_t{3};
  while (record.tagCount > 0 && record.tagTable[0].offset < tableEnd) {
    const KuTagEntry entry = record.tagTable[0];
    // An empty element needs no room, only an offset within the written file.
    const uint64_t offset = entry.size == 0 ? std::max(KuProfileDataEnd(record, false), tableEnd)
                                            : std::max(KuProfileDataEnd(record, true), clear);
    if (offset + entry.size > std::numeric_limits<uint32_t>::max()) return kKuFailure;
    auto* bytes = static_cast<uint8_t*>(std::malloc(std::max<uint32_t>(entry.size, 1)));
    if (bytes == nullptr) return kKuOutOfMemory;
    const bool moved = KuReadAt(record, entry.offset, bytes, entry.size) &&
                       KuWriteAt(record, static_cast<uint32_t>(offset), bytes, entry.size);
    std::free(bytes);
    if (!moved) return kKuFailure;
    uint8_t* buffer = record.elementData[0];
    const uint32_t later = record.tagCount - 1;
    std::memmove(record.tagTable, record.tagTable + 1, later * sizeof(KuTagEntry));
    std::memmove(record.elementData, record.elementData + 1, later * sizeof(uint8_t*));
    record.tagTable[later] = KuTagEntry{entry.signature, static_cast<uint32_t>(offset), entry.size};
    record.elementData[later] = buffer;
  }
  return kKuOk;
}

KuStatus KuProfileUpdate(KuProfileRecord* record) {
  if (!KuProfileIsLive(record)) return kKuFailure;
  if (record->file == platform::kInvalidFile || record->access != kKuAccessReadWrite) return kKuFailure;
  if (!record->dirty) return kKuOk;
  KuStatus status = WriteElements(*record);
  if (status == kKuOk) status = KuProfileMakeTableRoom(*record);
  if (status == kKuOk) status = WriteHeader(*record);
  if (status == kKuOk) status = WriteTable(*record);
  record->dirty = 0;
  return status;
}
