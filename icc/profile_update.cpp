// Writing a profile back to its file. The new bytes go to a replacement file
// beside it, which then takes the file's place in one step: a write-back that
// stops part-way (a full disk) leaves the old file whole.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>
#include <new>

#include "icc/profile_engine.h"
#include "icc/profile_io.h"
#include "platform/platform.h"

namespace {

constexpr uint32_t kCountOffset = 128;
constexpr uint64_t kTableStart = 132;
constexpr uint64_t kEntrySize = 12;

uint64_t TableEnd(const KuProfileRecord& record) { return kTableStart + kEntrySize * record.tagCount; }

// Only the elements a caller sized or stored are written; the file's other
// bytes are the old file's.
KuStatus WriteChangedElements(const KuProfileRecord& record) {
  for (uint32_t i = 0; i < record.tagCount; ++i) {
    if (!record.elementChanged[i]) continue;
    const KuTagEntry& entry = record.tagTable[i];
    if (entry.offset == 0 || entry.size == 0 || !KuWriteAt(record, entry.offset, record.elementData[i], entry.size)) {
      return kKuFailure;
    }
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

// Whether the record's path still names the file it has open: a file deleted
// or replaced meanwhile is not written back over someone else's.
bool StillInPlace(const KuProfileRecord& record) {
  platform::FileInformation open{}, named{};
  return platform::GetFileInformation(record.file, &open) && open.links > 0 &&
         platform::GetPathInformation(record.path, &named) && named.volume == open.volume &&
         named.index == open.index;
}

// Every byte of one file into another, from the start.
bool CopyFile(platform::FileHandle from, platform::FileHandle to) {
  if (platform::SetFilePointer(from, 0, platform::kFileBegin) != 0) return false;
  constexpr uint32_t kChunk = 65536;
  const std::unique_ptr<uint8_t[]> chunk(new (std::nothrow) uint8_t[kChunk]);
  if (chunk == nullptr) return false;
  for (;;) {
    uint32_t got = 0, put = 0;
    if (!platform::ReadFile(from, chunk.get(), kChunk, &got)) return false;
    if (got == 0) return true;
    if (!platform::WriteFile(to, chunk.get(), got, &put) || put != got) return false;
  }
}

// The table, buffers and changed flags as they were before a write-back, so
// that a failed one changes nothing in memory.
struct SavedTable {
  explicit SavedTable(const KuProfileRecord& record)
      : count(record.tagCount),
        table(new (std::nothrow) KuTagEntry[std::max<uint32_t>(count, 1)]),
        data(new (std::nothrow) uint8_t*[std::max<uint32_t>(count, 1)]),
        changed(new (std::nothrow) uint8_t[std::max<uint32_t>(count, 1)]) {
    if (!complete()) return;
    std::copy_n(record.tagTable, count, table.get());
    std::copy_n(record.elementData, count, data.get());
    std::copy_n(record.elementChanged, count, changed.get());
  }
  bool complete() const { return table != nullptr && data != nullptr && changed != nullptr; }
  void Restore(KuProfileRecord& record) const {
    std::copy_n(table.get(), count, record.tagTable);
    std::copy_n(data.get(), count, record.elementData);
    std::copy_n(changed.get(), count, record.elementChanged);
  }

  uint32_t count;
  std::unique_ptr<KuTagEntry[]> table;
  std::unique_ptr<uint8_t*[]> data;
  std::unique_ptr<uint8_t[]> changed;
};

// The new file: the old one's bytes, then the changed elements, the moves that
// make room for the table, the header and the table, as the old file would
// have been written in place.
KuStatus WriteReplacement(KuProfileRecord& record) {
  KuStatus status = WriteChangedElements(record);
  if (status == kKuOk) status = KuProfileMakeTableRoom(record);
  if (status == kKuOk) status = WriteHeader(record);
  if (status == kKuOk) status = WriteTable(record);
  if (status == kKuOk && !platform::FlushFileBuffers(record.file)) status = kKuFailure;
  return status;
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
    // An empty element needs no room, only an offset within the written file,
    // which an element cut short by the end of the file claims to run past.
    const uint64_t fileEnd = platform::GetFileSize(record.file);
    const uint64_t offset = entry.size == 0 ? std::max(std::min(KuProfileDataEnd(record, false), fileEnd), tableEnd)
                                            : std::max(KuProfileDataEnd(record, true), clear);
    if (offset + entry.size > std::numeric_limits<uint32_t>::max()) return kKuFailure;
    auto* bytes = static_cast<uint8_t*>(std::malloc(std::max<uint32_t>(entry.size, 1)));
    if (bytes == nullptr) return kKuOutOfMemory;
    const bool moved = KuReadAt(record, entry.offset, bytes, entry.size) &&
                       KuWriteAt(record, static_cast<uint32_t>(offset), bytes, entry.size);
    std::free(bytes);
    if (!moved) return kKuFailure;
    record.tagTable[0].offset = static_cast<uint32_t>(offset);
    KuProfileMoveEntry(record, 0, record.tagCount - 1);
  }
  return kKuOk;
}

KuStatus KuProfileUpdate(KuProfileRecord* record) {
  if (!KuProfileIsLive(record)) return kKuFailure;
  if (record->file == platform::kInvalidFile || record->access != kKuAccessReadWrite) return kKuFailure;
  if (!record->dirty) return kKuOk;
  // A memory profile has no file to write to. The profile stays changed
  // until a write-back succeeds.
  if (record->file == 0 || !StillInPlace(*record)) return kKuFailure;
  const SavedTable saved(*record);
  if (!saved.complete()) return kKuOutOfMemory;

  std::unique_ptr<char[]> temporary(new (std::nothrow) char[std::strlen(record->path) + 64]);
  if (temporary == nullptr) return kKuOutOfMemory;
  const platform::FileHandle replacement = platform::CreateReplacementFile(
      record->path, temporary.get(), static_cast<uint32_t>(std::strlen(record->path) + 64));
  if (replacement == platform::kInvalidFile) return kKuFailure;
  const platform::FileHandle original = record->file;
  KuDropReadAhead(*record);
  record->filePosition = -1;
  KuStatus status = CopyFile(original, replacement) ? kKuOk : kKuFailure;
  if (status == kKuOk) {
    record->file = replacement;
    status = WriteReplacement(*record);
  }
  if (status == kKuOk && !platform::ReplaceFile(temporary.get(), record->path)) status = kKuFailure;
  KuDropReadAhead(*record);
  record->filePosition = -1;
  if (status != kKuOk) {
    record->file = original;
    saved.Restore(*record);
    platform::CloseHandle(replacement);
    platform::DeleteFile(temporary.get());
    return status;
  }
  platform::CloseHandle(original);
  // What was held in memory is in the file now.
  for (uint32_t i = 0; i < record->tagCount; ++i) {
    std::free(record->elementData[i]);
    record->elementData[i] = nullptr;
    record->elementChanged[i] = 0;
  }
  const uint32_t size = platform::GetFileSize(record->file);
  record->fileSize = size == platform::kInvalidFileSize ? 0 : size;
  record->dirty = 0;
  return kKuOk;
}
