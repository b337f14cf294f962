// The elements of an open profile: lookup, reads, sizing and stores.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <limits>

#include "icc/profile_engine.h"
#include "icc/profile_io.h"

namespace {

constexpr uint64_t kEmptyDataEnd = 512;
constexpr uint32_t kTableGrowth = 10;
// Ends of elements must fit the 32-bit fields of the file.
constexpr uint64_t kMaxEnd = std::numeric_limits<uint32_t>::max();

// A new buffer of size bytes holding the element's bytes as far as they
// reach (from memory or from the file); the rest is zero.
KuStatus CopyElement(const KuProfileRecord& record, uint32_t index, uint32_t size, uint8_t** out) {
  auto* buffer = static_cast<uint8_t*>(std::calloc(std::max<uint32_t>(size, 1), 1));
  if (buffer == nullptr) return kKuOutOfMemory;
  const KuTagEntry& entry = record.tagTable[index];
  uint32_t kept = std::min(entry.size, size);
  // Of an element cut short by the end of the file, what the file holds.
  if (record.elementData[index] == nullptr && uint64_t{entry.offset} + kept > record.fileSize) {
    kept = entry.offset < record.fileSize ? record.fileSize - entry.offset : 0;
  }
  if (record.elementData[index] != nullptr) {
    std::memcpy(buffer, record.elementData[index], kept);
  } else if (kept > 0 && !KuReadAt(record, entry.offset, buffer, kept)) {
    std::free(buffer);
    return kKuFailure;
  }
  *out = buffer;
  return kKuOk;
}

// Room for one more entry, growing both arrays by ten; nothing changes on failure.
KuStatus ReserveEntry(KuProfileRecord& record) {
  if (record.tagCount < record.tagCapacity) return kKuOk;
  const uint32_t capacity = record.tagCapacity + kTableGrowth;
  auto* table = static_cast<KuTagEntry*>(std::realloc(record.tagTable, capacity * sizeof(KuTagEntry)));
  if (table == nullptr) return kKuOutOfMemory;
  record.tagTable = table;
  auto* data = static_cast<uint8_t**>(std::realloc(record.elementData, capacity * sizeof(uint8_t*)));
  if (data == nullptr) return kKuOutOfMemory;
  record.elementData = data;
  auto* changed = static_cast<uint8_t*>(std::realloc(record.elementChanged, capacity));
  if (changed == nullptr) return kKuOutOfMemory;
  record.elementChanged = changed;
  record.tagCapacity = capacity;
  return kKuOk;
}

KuStatus InsertElement(KuProfileRecord& record, uint32_t signature, uint32_t size, uint32_t* placed) {
  const uint64_t offset = KuProfileDataEnd(record, true);
  if (offset + size > kMaxEnd) return kKuFailure;
  const KuStatus reserved = ReserveEntry(record);
  if (reserved != kKuOk) return reserved;
  auto* buffer = static_cast<uint8_t*>(std::calloc(std::max<uint32_t>(size, 1), 1));
  if (buffer == nullptr) return kKuOutOfMemory;
  const KuTagEntry entry{signature, static_cast<uint32_t>(offset), size};
  const uint32_t at = static_cast<uint32_t>(
      std::upper_bound(record.tagTable, record.tagTable + record.tagCount, entry,
                       [](const KuTagEntry& a, const KuTagEntry& b) { return a.offset < b.offset; }) -
      record.tagTable);
  const uint32_t last = record.tagCount++;
  record.tagTable[last] = entry;
  record.elementData[last] = buffer;
  record.elementChanged[last] = 1;
  KuProfileMoveEntry(record, last, at);
  *placed = at;
  return kKuOk;
}

// Whether another element has bytes in [begin, end): elements of a foreign
// file may overlap, and growing into one would overwrite it.
bool Overlaps(const KuProfileRecord& record, uint32_t index, uint64_t begin, uint64_t end) {
  for (uint32_t i = 0; i < record.tagCount; ++i) {
    const KuTagEntry& other = record.tagTable[i];
    if (i != index && other.size > 0 && other.offset < end && begin < uint64_t{other.offset} + other.size) {
      return true;
    }
  }
  return false;
}

// Whether another element has bytes in common with entry index: tags of a
// foreign file may share one element.
bool SharesBytes(const KuProfileRecord& record, uint32_t index) {
  const KuTagEntry& entry = record.tagTable[index];
  return Overlaps(record, index, entry.offset, uint64_t{entry.offset} + entry.size);
}

// Gives entry index the size, in place when it can grow there, else at the
// end of the data. A tag that shares its element with others always gets an
// element of its own, so that its siblings keep their bytes.
KuStatus ResizeElement(KuProfileRecord& record, uint32_t index, uint32_t size, uint32_t* placed) {
  KuTagEntry& entry = record.tagTable[index];
  const bool last = index + 1 == record.tagCount;
  const uint64_t end = uint64_t{entry.offset} + size;
  const bool fits = !SharesBytes(record, index) &&
                    (size <= entry.size ||
                     ((last ? end <= kMaxEnd : end <= record.tagTable[index + 1].offset) &&
                      !Overlaps(record, index, uint64_t{entry.offset} + entry.size, end)));
  const uint64_t newOffset = fits ? entry.offset : KuProfileDataEnd(record, true);
  if (newOffset + size > kMaxEnd) return kKuFailure;
  uint8_t* buffer = nullptr;
  const KuStatus copied = CopyElement(record, index, size, &buffer);
  if (copied != kKuOk) return copied;
  std::free(record.elementData[index]);
  record.elementData[index] = buffer;
  record.elementChanged[index] = 1;
  entry.size = size;
  *placed = index;
  if (!fits) {
    entry.offset = static_cast<uint32_t>(newOffset);
    KuProfileMoveEntry(record, index, record.tagCount - 1);
    *placed = record.tagCount - 1;
  }
  return kKuOk;
}

// Sizes the first entry of a signature, or a new one; *placed is where that
// entry is afterwards (a file may hold a signature twice).
KuStatus SizeElement(KuProfileRecord& record, uint32_t signature, uint32_t size, uint32_t* placed) {
  // An element of no bytes cannot be written back.
  if (size == 0) return kKuFailure;
  const ptrdiff_t index = KuProfileFindTag(record, signature);
  if (index < 0) return InsertElement(record, signature, size, placed);
  return ResizeElement(record, static_cast<uint32_t>(index), size, placed);
}

}  // namespace

void KuProfileMoveEntry(KuProfileRecord& record, uint32_t from, uint32_t to) {
  const KuTagEntry entry = record.tagTable[from];
  uint8_t* buffer = record.elementData[from];
  const uint8_t changed = record.elementChanged[from];
  const auto shift = [&](auto* array) {
    if (from < to) {
      std::memmove(array + from, array + from + 1, (to - from) * sizeof *array);
    } else {
      std::memmove(array + to + 1, array + to, (from - to) * sizeof *array);
    }
  };
  shift(record.tagTable);
  shift(record.elementData);
  shift(record.elementChanged);
  record.tagTable[to] = entry;
  record.elementData[to] = buffer;
  record.elementChanged[to] = changed;
}

uint64_t KuProfileDataEnd(const KuProfileRecord& record, bool rounded) {
  if (record.tagCount == 0) return kEmptyDataEnd;
  // The furthest end of any element: an element of a foreign file may end
  // beyond the one that starts last.
  uint64_t end = 0;
  for (uint32_t i = 0; i < record.tagCount; ++i) {
    end = std::max(end, uint64_t{record.tagTable[i].offset} + record.tagTable[i].size);
  }
  return rounded ? (end + 3) & ~uint64_t{3} : end;
}

KuStatus KuProfileTagExists(const KuProfileRecord* record, uint32_t signature, uint8_t* exists) {
  if (!KuProfileIsLive(record) || exists == nullptr) return kKuFailure;
  *exists = KuProfileFindTag(*record, signature) >= 0;
  return kKuOk;
}

KuStatus KuProfileGetElement(const KuProfileRecord* record, uint32_t signature, uint32_t offset,
                             uint32_t* count, void* buffer) {
  if (!KuProfileIsLive(record) || count == nullptr) return kKuFailure;
  const ptrdiff_t index = KuProfileFindTag(*record, signature);
  if (index < 0) return kKuTagNotFound;
  const KuTagEntry& entry = record->tagTable[index];
  if (*count == 0 || buffer == nullptr) {
    *count = entry.size;
    return kKuOk;
  }
  if (offset > entry.size) return kKuFailure;
  const uint32_t delivered = std::min(*count, entry.size - offset);
  if (!KuElementReadable(*record, static_cast<uint32_t>(index))) return kKuFailure;
  if (delivered > 0) {
    if (record->elementData[index] != nullptr) {
      std::memcpy(buffer, record->elementData[index] + offset, delivered);
    } else if (!KuReadAt(*record, entry.offset + offset, buffer, delivered)) {
      return kKuFailure;
    }
  }
  *count = delivered;
  return kKuOk;
}

KuStatus KuProfileSetElementSize(KuProfileRecord* record, uint32_t signature, uint32_t size) {
  if (!KuProfileIsLive(record)) return kKuFailure;
  uint32_t placed;
  return SizeElement(*record, signature, size, &placed);
}

bool KuProfileAcceptsStores(const KuProfileRecord* record) {
  return KuProfileIsLive(record) && record->access == kKuAccessReadWrite;
}

KuStatus KuProfileSetElement(KuProfileRecord* record, uint32_t signature, uint32_t offset,
                             uint32_t count, const void* data) {
  if (!KuProfileAcceptsStores(record)) return kKuFailure;
  if (data == nullptr && count > 0) return kKuFailure;
  const uint64_t end = uint64_t{offset} + count;
  if (end > kMaxEnd) return kKuFailure;
  const ptrdiff_t found = KuProfileFindTag(*record, signature);
  uint32_t index = static_cast<uint32_t>(found);
  // A store into a tag whose element others share gives it its own.
  if (found < 0 || end > record->tagTable[found].size || SharesBytes(*record, index)) {
    const uint64_t size = found < 0 ? end : std::max<uint64_t>(end, record->tagTable[found].size);
    const KuStatus sized = SizeElement(*record, signature, static_cast<uint32_t>(size), &index);
    if (sized != kKuOk) return sized;
  }
  if (record->elementData[index] == nullptr) {
    const KuStatus copied = CopyElement(*record, index, record->tagTable[index].size, &record->elementData[index]);
    if (copied != kKuOk) return copied;
  }
  if (count > 0) std::memcpy(record->elementData[index] + offset, data, count);
  record->elementChanged[index] = 1;
  record->dirty = 1;
  return kKuOk;
}
