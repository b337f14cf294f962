// Positioned reads and writes of a profile's file.
#pragma once

#include <cstdint>

#include "icc/profile_record.h"

// Exactly count bytes at a file offset; false for a memory profile, a failed
// seek, or a short transfer.
bool KuReadAt(const KuProfileRecord& record, uint32_t offset, void* buffer, uint32_t count);
bool KuWriteAt(const KuProfileRecord& record, uint32_t offset, const void* buffer, uint32_t count);
// Releases what was read ahead.
void KuDropReadAhead(const KuProfileRecord& record);
// Whether an element's bytes are all in memory or in the file: false for one
// that runs past the end of the file.
bool KuElementReadable(const KuProfileRecord& record, uint32_t index);

// Big-endian 32-bit numbers of the file.
inline uint32_t KuLoadBE32(const uint8_t* bytes) {
  return uint32_t{bytes[0]} << 24 | uint32_t{bytes[1]} << 16 | uint32_t{bytes[2]} << 8 | bytes[3];
}
inline void KuStoreBE32(uint32_t value, uint8_t* bytes) {
  bytes[0] = static_cast<uint8_t>(value >> 24);
  bytes[1] = static_cast<uint8_t>(value >> 16);
  bytes[2] = static_cast<uint8_t>(value >> 8);
  bytes[3] = static_cast<uint8_t>(value);
}
