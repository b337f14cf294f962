// The profile's description ("desc"): an ASCII name, the same name as
// Unicode, and an empty Macintosh ScriptCode part.
#include <string.h>  // strnlen

#include <memory>
#include <new>

#include "foundation/boundary.h"
#include "foundation/ko_string.h"
#include "icc/profile_api.h"

namespace {

// The element is built in an area of this size: 92 + 3 (L + 1) bytes for a
// name of L characters.
constexpr size_t kNameArea = 1024;
constexpr size_t kMaxNameLength = (kNameArea - 92) / 3 - 1;
static_assert(kMaxNameLength == 309);
constexpr size_t kScriptCodeBytes = 72;  // code, count, 67-byte description, 2 bytes
constexpr uint32_t kAsciiText = 12;

}  // namespace

extern "C" {

uint32_t KuIccSetName(HPROFILE profile, const char* name, uint32_t languageCode) {
  return KoBoundary(kKuIccFailure, kKuIccOutOfMemory, [&]() -> uint32_t {
    if (name == nullptr) return kKuIccFailure;
    const size_t length = strnlen(name, kMaxNameLength + 1);
    if (length > kMaxNameLength) return kKuIccFailure;
    const auto count = static_cast<uint32_t>(length + 1);  // with the NUL

    uint8_t bytes[kNameArea] = {};
    uint8_t* at = bytes;
    KuIccStoreBE32(KuSignature("desc"), at);
    at += 8;
    KuIccStoreBE32(count, at);
    at += 4;
    std::memcpy(at, name, count);
    at += count;
    KuIccStoreBE32(languageCode, at);
    KuIccStoreBE32(count, at + 4);
    at += 8;
    // One code unit per byte of the name (bytes above 127 as Latin-1), then 0.
    for (uint32_t i = 0; i < count; ++i, at += 2) KuIccStoreBE16(static_cast<uint8_t>(name[i]), at);
    at += kScriptCodeBytes;
    return KuIccWriteElement(profile, KuSignature("desc"), static_cast<uint32_t>(at - bytes), bytes);
  });
}

uint32_t KuIccGetName(HPROFILE profile, KoString* name) {
  return KoBoundary(kKuIccFailure, kKuIccOutOfMemory, [&]() -> uint32_t {
    if (name == nullptr) return kKuIccFailure;
    uint32_t size = 0;
    const uint32_t status = KuIccGetProfileElementSize(profile, KuSignature("desc"), &size);
    if (status != kKuIccOk) return status;
    if (size < kAsciiText) return kKuIccFailure;
    std::unique_ptr<uint8_t[]> bytes(new (std::nothrow) uint8_t[size]);
    if (bytes == nullptr) return kKuIccOutOfMemory;
    uint32_t delivered = size;
    if (!KuIccReadElement(profile, KuSignature("desc"), &delivered, bytes.get()) || delivered > size ||
        delivered < kAsciiText) {
      return kKuIccFailure;
    }
    // The ASCII count may claim more than the element holds.
    uint32_t count = KuIccLoadBE32(bytes.get() + 8);
    if (count > delivered - kAsciiText) count = delivered - kAsciiText;
    const char* text = reinterpret_cast<const char*>(bytes.get() + kAsciiText);
    const auto length = static_cast<uint32_t>(strnlen(text, count));
    name->Assign(length != 0 ? text : "", length);  // an empty text may lie just past the element
    return kKuIccOk;
  });
}

}  // extern "C"
