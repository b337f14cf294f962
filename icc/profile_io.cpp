#include "icc/profile_io.h"

#include <limits>

#include "platform/platform.h"

namespace {

// The platform's seek takes a signed 32-bit distance.
bool SeekTo(const KuProfileRecord& record, uint32_t offset) {
  if (record.file == 0 || record.file == platform::kInvalidFile) return false;
  if (offset > uint32_t{std::numeric_limits<int32_t>::max()}) return false;
  return platform::SetFilePointer(record.file, static_cast<int32_t>(offset), platform::kFileBegin) == offset;
}

}  // namespace

bool KuReadAt(const KuProfileRecord& record, uint32_t offset, void* buffer, uint32_t count) {
  uint32_t done = 0;
  return SeekTo(record, offset) && platform::ReadFile(record.file, buffer, count, &done) && done == count;
}

bool KuWriteAt(const KuProfileRecord& record, uint32_t offset, const void* buffer, uint32_t count) {
  uint32_t done = 0;
  return SeekTo(record, offset) && platform::WriteFile(record.file, buffer, count, &done) && done == count;
}
