// Opening, creating and closing profiles; the set of live records.
#include "icc/profile_engine.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <new>
#include <unordered_set>

#include "icc/profile_io.h"
#include "platform/platform.h"

namespace {

constexpr uint32_t kNewTableCapacity = 10;

struct LiveRecords {
  std::mutex mutex;
  std::unordered_set<const KuProfileRecord*> records;
};

// Never torn down, so that a record closed during unload is still looked up safely.
LiveRecords& Live() {
  static LiveRecords* live = new LiveRecords;
  return *live;
}

KuStatus Register(const KuProfileRecord* record) try {
  LiveRecords& live = Live();  // made at the first use, which may find no memory either
  std::lock_guard lock(live.mutex);
  live.records.insert(record);
  return kKuOk;
} catch (const std::bad_alloc&) {
  return kKuOutOfMemory;
}

bool Unregister(const KuProfileRecord* record) {
  LiveRecords& live = Live();
  std::lock_guard lock(live.mutex);
  return live.records.erase(record) == 1;
}

KuStatus AllocateTable(KuProfileRecord& record, uint32_t capacity) {
  record.tagTable = static_cast<KuTagEntry*>(std::calloc(capacity, sizeof(KuTagEntry)));
  record.elementData = static_cast<uint8_t**>(std::calloc(capacity, sizeof(uint8_t*)));
  record.elementChanged = static_cast<uint8_t*>(std::calloc(capacity, 1));
  if (record.tagTable == nullptr || record.elementData == nullptr || record.elementChanged == nullptr) {
    return kKuOutOfMemory;
  }
  record.tagCapacity = capacity;
  return kKuOk;
}

void Release(KuProfileRecord* record) {
  if (record->elementData != nullptr) {
    for (uint32_t i = 0; i < record->tagCount; ++i) std::free(record->elementData[i]);
  }
  std::free(record->elementData);
  std::free(record->elementChanged);
  std::free(record->tagTable);
  if (record->file != 0 && record->file != platform::kInvalidFile) platform::CloseHandle(record->file);
  KuDropReadAhead(*record);
  std::free(record->path);
  std::free(record);
}

constexpr uint32_t kHeaderSize = 128;
constexpr uint32_t kTableStart = 132;
constexpr uint32_t kEntrySize = 12;

// Reads header and tag table. A table that does not lie within the file makes
// the file malformed, and so does an element that starts beyond its end or
// claims more bytes than the whole file holds. An element that merely runs
// past the end (a file cut short) stays in the table, and its reads fail.
KuStatus ReadProfile(KuProfileRecord& record, uint32_t fileSize) {
  uint8_t start[kTableStart];
  if (!KuReadAt(record, 0, start, kTableStart)) return kKuFailure;
  uint8_t headerBytes[kHeaderSize];
  std::memcpy(headerBytes, start, kHeaderSize);
  record.header = KuHeaderFromFileOrder(headerBytes);

  const uint32_t count = KuLoadBE32(start + kHeaderSize);
  if (kTableStart + uint64_t{kEntrySize} * count > fileSize) return kKuFailure;
  const KuStatus allocated = AllocateTable(record, count > 0 ? count : kNewTableCapacity);
  if (allocated != kKuOk) return allocated;
  if (count == 0) return kKuOk;

  // The table is read into its own storage and converted in place.
  uint8_t* raw = reinterpret_cast<uint8_t*>(record.tagTable);
  if (!KuReadAt(record, kTableStart, raw, kEntrySize * count)) return kKuFailure;
  for (uint32_t i = 0; i < count; ++i) {
    const uint8_t* bytes = raw + uint64_t{kEntrySize} * i;
    const KuTagEntry entry{KuLoadBE32(bytes), KuLoadBE32(bytes + 4), KuLoadBE32(bytes + 8)};
    if (entry.offset > fileSize || entry.size > fileSize) return kKuFailure;
    record.tagTable[i] = entry;
  }
  record.tagCount = count;
  std::stable_sort(record.tagTable, record.tagTable + count,
                   [](const KuTagEntry& a, const KuTagEntry& b) { return a.offset < b.offset; });
  return kKuOk;
}

KuStatus OpenFromFile(KuProfileRecord& record, const PROFILE& profile, uint32_t access,
                      uint32_t creationMode) {
  if (profile.pProfileData == nullptr || profile.cbDataSize == 0) return kKuFailure;
  uint32_t desired;
  if (access == kKuAccessRead) {
    desired = platform::kGenericRead;
  } else if (access == kKuAccessReadWrite) {
    desired = platform::kGenericRead | platform::kGenericWrite;
  } else {
    return kKuFailure;
  }
  const char* path = static_cast<const char*>(profile.pProfileData);
  record.file = platform::CreateFile(path, desired, platform::kShareRead, creationMode);
  if (record.file == platform::kInvalidFile) return kKuFailure;
  const size_t length = std::strlen(path);
  record.path = static_cast<char*>(std::malloc(length + 1));
  if (record.path == nullptr) return kKuOutOfMemory;
  std::memcpy(record.path, path, length + 1);

  const uint32_t fileSize = platform::GetFileSize(record.file);
  if (fileSize == platform::kInvalidFileSize) return kKuFailure;
  record.fileSize = fileSize;
  KuStatus status;
  if (fileSize == 0 && access == kKuAccessReadWrite) {
    status = KuProfileInitNew(record);
  } else if (fileSize < kTableStart) {
    status = kKuFailure;
  } else {
    status = ReadProfile(record, fileSize);
  }
  record.access = access;
  return status;
}

}  // namespace

bool KuProfileIsLive(const KuProfileRecord* record) {
  if (record == nullptr) return false;
  LiveRecords& live = Live();
  std::lock_guard lock(live.mutex);
  return live.records.count(record) == 1;
}

KuStatus KuProfileInitNew(KuProfileRecord& record) {
  record.header = PROFILEHEADER{};
  record.header.phSize = kHeaderSize;
  record.header.phCMMType = KuSignature("kuCM");
  record.header.phVersion = 0x02000000;
  record.header.phClass = KuSignature("abst");
  record.header.phDataColorSpace = KuSignature("GRAY");
  record.header.phSignature = KuSignature("acsp");
  record.header.phPlatform = KuSignature("MSFT");
  record.tagCount = 0;
  return AllocateTable(record, kNewTableCapacity);
}

namespace {

// Lets the colour-matching module read an element that lives only in the file:
// it cannot use the platform's file handle itself.
uint8_t LoadElement(KuProfileRecord* record, uint32_t index) {
  if (!KuProfileIsLive(record) || index >= record->tagCount) return 0;
  if (record->elementData[index] != nullptr) return 1;
  const KuTagEntry& entry = record->tagTable[index];
  if (!KuElementReadable(*record, index)) return 0;
  auto* bytes = static_cast<uint8_t*>(std::malloc(entry.size == 0 ? 1 : entry.size));
  if (bytes == nullptr) return 0;
  if (entry.size != 0 && !KuReadAt(*record, entry.offset, bytes, entry.size)) {
    std::free(bytes);
    return 0;
  }
  record->elementData[index] = bytes;
  return 1;
}

}  // namespace

KuStatus KuProfileOpen(const PROFILE& profile, uint32_t access, uint32_t creationMode,
                       KuProfileRecord** opened) {
  if (opened == nullptr) return kKuFailure;
  *opened = nullptr;
  // Zero-filled: no file, header all zero, no table.
  auto* record = static_cast<KuProfileRecord*>(std::calloc(1, sizeof(KuProfileRecord)));
  if (record == nullptr) return kKuOutOfMemory;
  record->access = kKuAccessReadWrite;
  record->loadElement = LoadElement;
  KuStatus status;
  switch (profile.dwType) {
    case kKuProfileMemory: status = KuProfileInitNew(*record); break;
    case kKuProfileFile: status = OpenFromFile(*record, profile, access, creationMode); break;
    default: status = kKuFailure; break;
  }
  if (status == kKuOk) status = Register(record);
  if (status != kKuOk) {
    Release(record);
    return status;
  }
  *opened = record;
  return kKuOk;
}

KuStatus KuProfileClose(KuProfileRecord* record) {
  if (!Unregister(record)) return kKuFailure;
  Release(record);
  return kKuOk;
}
