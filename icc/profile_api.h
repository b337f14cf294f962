// What the files of the profile API share: element transfer through the
// dispatch operations and the byte-order flips of element records.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "icc/binding.h"
#include "tintex/profile.h"

inline uint32_t KuIccStatusOf(BOOL succeeded) { return succeeded ? kKuIccOk : kKuIccFailure; }

// Reads at most *count leading bytes of an element; *count becomes the number
// delivered.
inline bool KuIccReadElement(HPROFILE profile, TAGTYPE tag, uint32_t* count, void* buffer) {
  return KuCmsGetProfileElement(profile, tag, 0, count, buffer, nullptr) != 0;
}

// Sizes the element to exactly size bytes and stores them.
inline uint32_t KuIccWriteElement(HPROFILE profile, TAGTYPE tag, uint32_t size, const void* data) {
  return KuIccStatusOf(KuCmsSetProfileElement(profile, tag, 0, &size, data));
}

// Big-endian numbers of an element.
inline uint32_t KuIccLoadBE32(const uint8_t* bytes) {
  return uint32_t{bytes[0]} << 24 | uint32_t{bytes[1]} << 16 | uint32_t{bytes[2]} << 8 | bytes[3];
}
inline void KuIccStoreBE32(uint32_t value, uint8_t* bytes) {
  for (int i = 0; i < 4; ++i) bytes[i] = static_cast<uint8_t>(value >> (24 - 8 * i));
}
inline void KuIccStoreBE16(uint16_t value, uint8_t* bytes) {
  bytes[0] = static_cast<uint8_t>(value >> 8);
  bytes[1] = static_cast<uint8_t>(value);
}

// Turns count numbers at bytes between the profile's order and the host's; the
// same flip serves both directions.
inline void KuIccFlip32(void* bytes, size_t count) {
  auto* at = static_cast<uint8_t*>(bytes);
  for (size_t i = 0; i < count; ++i, at += 4) {
    const uint32_t value = KuIccLoadBE32(at);
    std::memcpy(at, &value, 4);
  }
}
inline void KuIccFlip16(void* bytes, size_t count) {
  auto* at = static_cast<uint8_t*>(bytes);
  for (size_t i = 0; i < count; ++i, at += 2) {
    const uint16_t value = static_cast<uint16_t>(at[0] << 8 | at[1]);
    std::memcpy(at, &value, 2);
  }
}

// A host-order 32-bit field of a record.
inline uint32_t KuIccField32(const void* record, size_t offset) {
  uint32_t value;
  std::memcpy(&value, static_cast<const uint8_t*>(record) + offset, 4);
  return value;
}
