// The profile ID ("kuCM"): the five words of the "wtpt" element, each
// combined with a mask by exclusive or.
#include "foundation/boundary.h"
#include "icc/profile_api.h"

namespace {

constexpr uint32_t kIdMask = 0x5A3C96E1;
constexpr uint32_t kIdBytes = 20;

// Exactly the 20 leading bytes of an element.
bool ReadTwenty(HPROFILE profile, TAGTYPE tag, uint8_t (&bytes)[kIdBytes]) {
  uint32_t count = kIdBytes;
  return KuIccReadElement(profile, tag, &count, bytes) && count == kIdBytes;
}

}  // namespace

extern "C" {

uint32_t KuIccSetProfileID(HPROFILE profile) {
  return KoBoundary(kKuIccFailure, kKuIccOutOfMemory, [&]() -> uint32_t {
    uint8_t bytes[kIdBytes];
    if (!ReadTwenty(profile, KuSignature("wtpt"), bytes)) return kKuIccFailure;
    for (uint32_t at = 0; at < kIdBytes; at += 4) KuIccStoreBE32(KuIccLoadBE32(bytes + at) ^ kIdMask, bytes + at);
    return KuIccWriteElement(profile, KuSignature("kuCM"), kIdBytes, bytes);
  });
}

KaBool KuIccCheckProfileID(HPROFILE profile) {
  return KoBoundary(KaBool{0}, [&]() -> KaBool {
    uint8_t id[kIdBytes];
    uint8_t white[kIdBytes];
    if (!ReadTwenty(profile, KuSignature("kuCM"), id) || !ReadTwenty(profile, KuSignature("wtpt"), white)) return 0;
    for (uint32_t at = 0; at < kIdBytes; at += 4) {
      if ((KuIccLoadBE32(white + at) ^ KuIccLoadBE32(id + at)) != kIdMask) return 0;
    }
    return 1;
  });
}

}  // extern "C"
