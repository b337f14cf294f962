// Typed elements: XYZ values, tone curves, EV curves, scan matrices and scan
// data, the copyright notice, and element sizes. Readers convert only the
// bytes the element delivered.
#include <cstdlib>
#include <memory>
#include <new>

#include "foundation/boundary.h"
#include "icc/profile_api.h"

namespace {

constexpr uint32_t kFieldBytes = 12;  // type signature and two 32-bit fields
constexpr uint32_t kXYZBytes = 20;
constexpr uint32_t kScanDataHead = 30;  // the fields and nine 16-bit numbers
// Handled as 30 numbers of 16 bits, so one block makes a 72-byte matrix element.
constexpr uint32_t kScanBlockBytes = 60;
constexpr uint32_t kScanItemBytes = 32;

constexpr char kCopyrightNotice[] = "Copyright (c) the Tintex authors. Made by Tintex, free software under the MIT licence.";
// The element's size is computed in 8 bits: notice + 10 bytes.
static_assert(sizeof kCopyrightNotice - 1 <= 245);

// Flips count entries of a width (2 or 4 bytes) in place.
void FlipEntries(uint8_t* entries, uint64_t count, uint32_t width) {
  if (width == 2) {
    KuIccFlip16(entries, count);
  } else {
    KuIccFlip32(entries, count);
  }
}

// Reads a curve of 16- or 32-bit entries into a caller's buffer.
uint32_t ReadCurve(HPROFILE profile, TAGTYPE tag, uint32_t byteCount, void* buffer, uint32_t minimum,
                   uint32_t width) {
  if (byteCount < minimum || buffer == nullptr) return kKuIccFailure;
  uint32_t delivered = byteCount;
  if (!KuIccReadElement(profile, tag, &delivered, buffer)) return kKuIccFailure;
  if (delivered > byteCount) delivered = byteCount;
  if (delivered < kFieldBytes) return kKuIccFailure;  // no entry count to go by
  auto* bytes = static_cast<uint8_t*>(buffer);
  KuIccFlip32(bytes, 3);
  const uint64_t count = KuIccField32(bytes, 8);
  const uint64_t held = (delivered - kFieldBytes) / width;
  FlipEntries(bytes + kFieldBytes, count < held ? count : held, width);
  return kKuIccOk;
}

// Stores a host-order record of size bytes: its leading 32-bit and 16-bit
// numbers and then entryNumbers numbers of entryWidth bytes (0: bytes kept as
// they are) are flipped in a copy. Sizes beyond 32 bits are refused.
uint32_t WriteRecord(HPROFILE profile, TAGTYPE tag, const void* record, uint64_t size, uint32_t words32,
                     uint32_t words16, uint64_t entryNumbers, uint32_t entryWidth) {
  if (size > UINT32_MAX) return kKuIccFailure;
  std::unique_ptr<uint8_t[]> copy(new (std::nothrow) uint8_t[size]);
  if (copy == nullptr) return kKuIccOutOfMemory;
  std::memcpy(copy.get(), record, size);
  KuIccFlip32(copy.get(), words32);
  uint8_t* at = copy.get() + 4 * words32;
  KuIccFlip16(at, words16);
  at += 2 * words16;
  if (entryWidth != 0) FlipEntries(at, entryNumbers, entryWidth);
  return KuIccWriteElement(profile, tag, static_cast<uint32_t>(size), copy.get());
}

}  // namespace

extern "C" {

// ---------------------------------------------------------------- element sizes

uint32_t KuIccGetProfileElementSize(HPROFILE profile, TAGTYPE tag, uint32_t* size) {
  return KoBoundary(kKuIccFailure, kKuIccOutOfMemory, [&]() -> uint32_t {
    if (size == nullptr) return kKuIccFailure;
    uint32_t count = 0;
    if (!KuIccReadElement(profile, tag, &count, nullptr)) return kKuIccFailure;
    *size = count;
    return kKuIccOk;
  });
}

uint32_t KuIccSetProfileElementSize(HPROFILE profile, TAGTYPE tag, uint32_t size) {
  return KoBoundary(kKuIccFailure, kKuIccOutOfMemory, [&]() -> uint32_t {
    return KuIccStatusOf(KuCmsSetProfileElementSize(profile, tag, size));
  });
}

KaBool KuIccProfileElementExists(HPROFILE profile, TAGTYPE tag) {
  return KoBoundary(KaBool{0}, [&]() -> KaBool {
    BOOL present = 0;
    return KuCmsIsTagPresent(profile, tag, &present) && present ? 1 : 0;
  });
}

// ---------------------------------------------------------------- XYZ

uint32_t KuIccGetPrimary(HPROFILE profile, TAGTYPE tag, CIEXYZ* xyz) {
  return KoBoundary(kKuIccFailure, kKuIccOutOfMemory, [&]() -> uint32_t {
    if (xyz == nullptr) return kKuIccFailure;
    uint8_t bytes[kXYZBytes];
    uint32_t count = kXYZBytes;
    if (!KuIccReadElement(profile, tag, &count, bytes) || count != kXYZBytes) return kKuIccFailure;
    xyz->ciexyzX = static_cast<int32_t>(KuIccLoadBE32(bytes + 8));
    xyz->ciexyzY = static_cast<int32_t>(KuIccLoadBE32(bytes + 12));
    xyz->ciexyzZ = static_cast<int32_t>(KuIccLoadBE32(bytes + 16));
    return kKuIccOk;
  });
}

uint32_t KuIccSetPrimary(HPROFILE profile, TAGTYPE tag, const CIEXYZ* xyz) {
  return KoBoundary(kKuIccFailure, kKuIccOutOfMemory, [&]() -> uint32_t {
    if (xyz == nullptr) return kKuIccFailure;
    uint8_t bytes[kXYZBytes] = {};
    KuIccStoreBE32(KuSignature("XYZ "), bytes);
    KuIccStoreBE32(static_cast<uint32_t>(xyz->ciexyzX), bytes + 8);
    KuIccStoreBE32(static_cast<uint32_t>(xyz->ciexyzY), bytes + 12);
    KuIccStoreBE32(static_cast<uint32_t>(xyz->ciexyzZ), bytes + 16);
    return KuIccWriteElement(profile, tag, kXYZBytes, bytes);
  });
}

// ---------------------------------------------------------------- curves

uint32_t KuIccGetProfileCurve(HPROFILE profile, TAGTYPE tag, uint32_t byteCount, void* curve) {
  return KoBoundary(kKuIccFailure, kKuIccOutOfMemory,
                    [&]() -> uint32_t { return ReadCurve(profile, tag, byteCount, curve, 14, 2); });
}

uint32_t KuIccGetProfileCurveAlloc(HPROFILE profile, TAGTYPE tag, uint32_t* size, void** curve) {
  return KoBoundary(kKuIccFailure, kKuIccOutOfMemory, [&]() -> uint32_t {
    if (size == nullptr || curve == nullptr) return kKuIccFailure;
    *curve = nullptr;
    uint32_t elementSize = 0;
    const uint32_t status = KuIccGetProfileElementSize(profile, tag, &elementSize);
    if (status != kKuIccOk) return status;
    if (elementSize < kFieldBytes) return kKuIccFailure;
    auto* bytes = static_cast<uint8_t*>(std::malloc(elementSize));
    if (bytes == nullptr) return kKuIccOutOfMemory;
    uint32_t delivered = elementSize;
    if (!KuIccReadElement(profile, tag, &delivered, bytes) || delivered > elementSize || delivered < kFieldBytes) {
      std::free(bytes);
      return kKuIccFailure;
    }
    KuIccFlip32(bytes, 3);
    const uint64_t count = KuIccField32(bytes, 8);
    if (kFieldBytes + 2 * count > delivered) {  // the count claims more entries than the element holds
      std::free(bytes);
      return kKuIccFailure;
    }
    KuIccFlip16(bytes + kFieldBytes, count);
    *size = elementSize;
    *curve = bytes;
    return kKuIccOk;
  });
}

uint32_t KuIccSetProfileCurve(HPROFILE profile, TAGTYPE tag, const void* curve) {
  return KoBoundary(kKuIccFailure, kKuIccOutOfMemory, [&]() -> uint32_t {
    if (curve == nullptr) return kKuIccFailure;
    const uint64_t count = KuIccField32(curve, 8);
    return WriteRecord(profile, tag, curve, kFieldBytes + 2 * count, 3, 0, count, 2);
  });
}

uint32_t KuIccGetEvCurve(HPROFILE profile, TAGTYPE tag, uint32_t byteCount, void* curve) {
  return KoBoundary(kKuIccFailure, kKuIccOutOfMemory,
                    [&]() -> uint32_t { return ReadCurve(profile, tag, byteCount, curve, 16, 4); });
}

uint32_t KuIccSetEvCurve(HPROFILE profile, TAGTYPE tag, const void* curve) {
  return KoBoundary(kKuIccFailure, kKuIccOutOfMemory, [&]() -> uint32_t {
    if (curve == nullptr) return kKuIccFailure;
    const uint64_t count = KuIccField32(curve, 8);
    return WriteRecord(profile, tag, curve, kFieldBytes + 4 * count, 3, 0, count, 4);
  });
}

// ---------------------------------------------------------------- scan matrix and scan data

uint32_t KuIccGetScanMatrix(HPROFILE profile, TAGTYPE tag, uint32_t byteCount, void* matrix) {
  return KoBoundary(kKuIccFailure, kKuIccOutOfMemory, [&]() -> uint32_t {
    if (matrix == nullptr || byteCount < kFieldBytes) return kKuIccFailure;
    uint32_t delivered = byteCount;
    if (!KuIccReadElement(profile, tag, &delivered, matrix)) return kKuIccFailure;
    if (delivered > byteCount) delivered = byteCount;
    if (delivered < kFieldBytes) return kKuIccFailure;
    auto* bytes = static_cast<uint8_t*>(matrix);
    KuIccFlip32(bytes + 4, 1);
    const int64_t blocks = static_cast<int32_t>(KuIccField32(bytes, 4));
    if (kFieldBytes + kScanBlockBytes * blocks > int64_t{delivered}) return kKuIccFailure;
    KuIccFlip32(bytes, 1);
    KuIccFlip32(bytes + 8, 1);
    if (blocks > 0) KuIccFlip16(bytes + kFieldBytes, static_cast<uint64_t>(blocks) * (kScanBlockBytes / 2));
    return kKuIccOk;
  });
}

uint32_t KuIccSetScanMatrix(HPROFILE profile, TAGTYPE tag, const void* matrix) {
  return KoBoundary(kKuIccFailure, kKuIccOutOfMemory, [&]() -> uint32_t {
    if (matrix == nullptr) return kKuIccFailure;
    const int32_t blocks = static_cast<int32_t>(KuIccField32(matrix, 4));
    if (blocks < 0) return kKuIccFailure;  // no element size to go by
    const uint64_t numbers = uint64_t{static_cast<uint32_t>(blocks)} * (kScanBlockBytes / 2);
    return WriteRecord(profile, tag, matrix, kFieldBytes + 2 * numbers, 3, 0, numbers, 2);
  });
}

uint32_t KuIccGetScanData(HPROFILE profile, TAGTYPE tag, uint32_t byteCount, void* data) {
  return KoBoundary(kKuIccFailure, kKuIccOutOfMemory, [&]() -> uint32_t {
    if (data == nullptr || byteCount < kScanDataHead) return kKuIccFailure;
    uint32_t delivered = byteCount;
    if (!KuIccReadElement(profile, tag, &delivered, data) || delivered < byteCount) return kKuIccFailure;
    auto* bytes = static_cast<uint8_t*>(data);
    KuIccFlip32(bytes, 3);
    KuIccFlip16(bytes + kFieldBytes, 9);
    return kKuIccOk;
  });
}

uint32_t KuIccSetScanData(HPROFILE profile, TAGTYPE tag, const void* data) {
  return KoBoundary(kKuIccFailure, kKuIccOutOfMemory, [&]() -> uint32_t {
    if (data == nullptr) return kKuIccFailure;
    const uint64_t items = KuIccField32(data, 4);
    return WriteRecord(profile, tag, data, kScanDataHead + kScanItemBytes * items, 3, 9, 0, 0);
  });
}

// ---------------------------------------------------------------- copyright

uint32_t KuIccSetCopyright(HPROFILE profile) {
  return KoBoundary(kKuIccFailure, kKuIccOutOfMemory, [&]() -> uint32_t {
    constexpr uint32_t kSize = sizeof kCopyrightNotice + 9;  // "text", 4 zero bytes, notice, NUL, 1 byte
    uint8_t bytes[kSize] = {};
    KuIccStoreBE32(KuSignature("text"), bytes);
    std::memcpy(bytes + 8, kCopyrightNotice, sizeof kCopyrightNotice);
    return KuIccWriteElement(profile, KuSignature("cprt"), kSize, bytes);
  });
}

}  // extern "C"
