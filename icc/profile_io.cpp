#include "icc/profile_io.h"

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

}  // namespace

bool KuReadAt(const KuProfileRecord& record, uint32_t offset, void* buffer, uint32_t count) {
  if (!SeekTo(record, offset)) return false;
  uint32_t done = 0;
  const bool worked = platform::ReadFile(record.file, buffer, count, &done);
  return Transferred(record, worked, done, count);
}

bool KuWriteAt(const KuProfileRecord& record, uint32_t offset, const void* buffer, uint32_t count) {
  if (!SeekTo(record, offset)) return false;
  uint32_t done = 0;
  const bool worked = platform::WriteFile(record.file, buffer, count, &done);
  return Transferred(record, worked, done, count);
}
