#include "icc/profile_io.h"

#include <cstdlib>
#include <cstring>
#include <limits>

#include "platform/platform.h"

namespace {

// The platform's seek takes a signed 32-bit distance.
bool SeekTo(const KuProfileRecord& record, uint32_t offset) {
  if (record.file == 0 || record.file == platform::kInvalidFile) return false;
  if (record.filePosition == offset) return true;
  record.filePosition = -1;
  if (offset > uint32_t{std::numeric_limits<int32_t>::max()}) return false;
  if (platform::SetFilePointer(record.file, static_cast<int32_t>(offset), platform::kFileBegin) != offset) {
    return false;
  }
  record.filePosition = offset;
  return true;
}

// The position after a transfer of count bytes, known only when all of them went.
bool Transferred(const KuProfileRecord& record, bool worked, uint32_t done, uint32_t count) {
  const bool complete = worked && done == count;
  record.filePosition = complete ? record.filePosition + count : -1;
  return complete;
}

constexpr uint32_t kReadAheadSize = 16384;

KuFileStamp StampOf(const platform::FileInformation& information) {
  return {information.volume, information.index, information.size, information.changeTime};
}

bool SameStamp(const KuFileStamp& a, const KuFileStamp& b) {
  return a.volume == b.volume && a.index == b.index && a.size == b.size && a.changeTime == b.changeTime;
}

// Whether the block read ahead still holds the file's bytes: the file has not
// changed since (through another handle or process). A block that cannot be
// proven current is dropped.
bool ReadAheadCurrent(const KuProfileRecord& record) {
  if (record.readAheadLength == 0) return false;
  platform::FileInformation now{};
  if (platform::GetFileInformation(record.file, &now) && SameStamp(StampOf(now), record.readAheadStamp)) return true;
  record.readAheadLength = 0;
  return false;
}

// Reads up to a block from offset into the record's read-ahead buffer; false
// when nothing could be read. The block is kept for later requests only when
// a change of the file would show in its stamp.
bool FillReadAhead(const KuProfileRecord& record, uint32_t offset, bool* keep) {
  record.readAheadLength = 0;
  platform::FileInformation before{};
  if (!platform::GetFileInformation(record.file, &before)) return false;
  if (record.readAhead == nullptr) {
    record.readAhead = static_cast<uint8_t*>(std::malloc(kReadAheadSize));
    if (record.readAhead == nullptr) return false;
  }
  if (!SeekTo(record, offset)) return false;
  uint32_t done = 0;
  if (!platform::ReadFile(record.file, record.readAhead, kReadAheadSize, &done)) {
    record.filePosition = -1;
    return false;
  }
  record.filePosition = record.filePosition + done;
  record.readAheadStart = offset;
  record.readAheadLength = done;
  record.readAheadStamp = StampOf(before);
  *keep = before.settled;
  return done > 0;
}

}  // namespace

bool KuReadAt(const KuProfileRecord& record, uint32_t offset, void* buffer, uint32_t count) {
  // Small elements lie close together: one read of a block serves the next
  // ones, as long as the file stays as it was.
  const uint64_t end = uint64_t{offset} + count;
  if (count <= kReadAheadSize) {
    const bool buffered = offset >= record.readAheadStart &&
                          end <= uint64_t{record.readAheadStart} + record.readAheadLength &&
                          ReadAheadCurrent(record);
    bool keep = true;
    if (buffered || (FillReadAhead(record, offset, &keep) && end <= uint64_t{offset} + record.readAheadLength)) {
      std::memcpy(buffer, record.readAhead + (offset - record.readAheadStart), count);
      if (!keep) record.readAheadLength = 0;
      return true;
    }
    record.readAheadLength = 0;
  }
  if (!SeekTo(record, offset)) return false;
  uint32_t done = 0;
  const bool worked = platform::ReadFile(record.file, buffer, count, &done);
  return Transferred(record, worked, done, count);
}

bool KuElementReadable(const KuProfileRecord& record, uint32_t index) {
  const KuTagEntry& entry = record.tagTable[index];
  return record.elementData[index] != nullptr || uint64_t{entry.offset} + entry.size <= record.fileSize;
}

void KuDropReadAhead(const KuProfileRecord& record) {
  std::free(record.readAhead);
  record.readAhead = nullptr;
  record.readAheadStart = 0;
  record.readAheadLength = 0;
}

bool KuWriteAt(const KuProfileRecord& record, uint32_t offset, const void* buffer, uint32_t count) {
  record.readAheadLength = 0;  // what was read ahead may be overwritten now
  if (!SeekTo(record, offset)) return false;
  uint32_t done = 0;
  const bool worked = platform::WriteFile(record.file, buffer, count, &done);
  return Transferred(record, worked, done, count);
}
