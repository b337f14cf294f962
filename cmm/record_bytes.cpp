// Profile records as ICC files. The elements are laid out afresh after the
// tag table, so the record's own offsets (which may point anywhere in its
// file, or past the end for stored elements) never reach lcms2.
#include <cstring>
#include <limits>

#include "cmm/kucmm.h"

namespace kucmm {
namespace {

constexpr uint64_t kHeaderSize = 128;
constexpr uint64_t kEntrySize = 12;

uint64_t Align4(uint64_t value) { return (value + 3) & ~uint64_t{3}; }

void PutBigEndian(uint8_t* at, uint32_t value) {
  for (int i = 0; i < 4; ++i) at[i] = static_cast<uint8_t>(value >> (24 - 8 * i));
}

// Every element with bytes is in memory afterwards.
bool MakeResident(KuProfileRecord& record) {
  for (uint32_t i = 0; i < record.tagCount; ++i) {
    if (record.elementData[i] != nullptr || record.tagTable[i].size == 0) continue;
    if (record.loadElement == nullptr || record.loadElement(&record, i) != 1) return false;
    if (record.elementData[i] == nullptr) return false;
  }
  return true;
}

}  // namespace

bool RecordToIccBytes(KuProfileRecord& record, std::vector<uint8_t>& bytes) {
  const uint32_t count = record.tagCount;
  if (count > record.tagCapacity) return false;
  if (count > 0 && (record.tagTable == nullptr || record.elementData == nullptr)) return false;

  uint64_t total = kHeaderSize + 4 + kEntrySize * count;
  for (uint32_t i = 0; i < count; ++i) total = Align4(total) + record.tagTable[i].size;
  if (total > std::numeric_limits<uint32_t>::max()) return false;
  if (!MakeResident(record)) return false;

  bytes.assign(total, 0);
  PROFILEHEADER header = record.header;
  header.phSize = static_cast<uint32_t>(total);
  uint8_t fileHeader[kHeaderSize];
  KuHeaderToFileOrder(header, fileHeader);
  std::memcpy(bytes.data(), fileHeader, kHeaderSize);
  PutBigEndian(&bytes[kHeaderSize], count);

  uint64_t offset = kHeaderSize + 4 + kEntrySize * count;
  for (uint32_t i = 0; i < count; ++i) {
    const KuTagEntry& entry = record.tagTable[i];
    offset = Align4(offset);
    uint8_t* slot = &bytes[kHeaderSize + 4 + kEntrySize * i];
    PutBigEndian(slot, entry.signature);
    PutBigEndian(slot + 4, static_cast<uint32_t>(offset));
    PutBigEndian(slot + 8, entry.size);
    if (entry.size > 0) std::memcpy(&bytes[offset], record.elementData[i], entry.size);
    offset += entry.size;
  }
  return true;
}

}  // namespace kucmm
