// The two identity profiles the library builds in memory: a lookup-table
// profile mapping a colour space to itself, and the linear monitor space.
#include "foundation/boundary.h"
#include "icc/profile_api.h"

namespace {

// "mft2" with 3 input and 3 output channels, 2 grid points and tables of 2
// entries: fields 12, matrix 36, table sizes 4, input tables 12, grid 48,
// output tables 12.
constexpr uint32_t kLutBytes = 124;

void BuildIdentityLut(uint8_t (&bytes)[kLutBytes]) {
  std::memset(bytes, 0, kLutBytes);
  uint8_t* at = bytes;
  KuIccStoreBE32(KuSignature("mft2"), at);
  at += 8;
  *at++ = 3;  // input channels
  *at++ = 3;  // output channels
  *at++ = 2;  // grid points
  *at++ = 0;
  for (int row = 0; row < 3; ++row) {
    for (int column = 0; column < 3; ++column, at += 4) KuIccStoreBE32(row == column ? 0x10000 : 0, at);
  }
  KuIccStoreBE16(2, at);
  KuIccStoreBE16(2, at + 2);
  at += 4;
  const auto table = [&at] {
    for (int channel = 0; channel < 3; ++channel, at += 4) {
      KuIccStoreBE16(0, at);
      KuIccStoreBE16(0xFFFF, at + 2);
    }
  };
  table();
  // Eight grid points, the last input varying fastest; outputs equal inputs.
  for (int point = 0; point < 8; ++point) {
    for (int channel = 0; channel < 3; ++channel, at += 2) {
      KuIccStoreBE16((point >> (2 - channel)) & 1 ? 0xFFFF : 0, at);
    }
  }
  table();
}

// Builds the new profile; closes it when that fails.
template <class Build>
uint32_t Finish(HPROFILE* profile, Build build) {
  const uint32_t status = KoBoundary(kKuIccFailure, kKuIccOutOfMemory, build);
  if (status != kKuIccOk) {
    KuIccCloseProfile(*profile);
    *profile = nullptr;
  }
  return status;
}

uint32_t BuildLut(HPROFILE profile, uint32_t colorSpace) {
  uint32_t status =
      KuIccInitProfile(profile, KuSignature("spac"), colorSpace, KuSignature("appl"), colorSpace, 0, 1);
  if (status != kKuIccOk) return status;
  uint8_t lut[kLutBytes];
  BuildIdentityLut(lut);
  status = KuIccWriteElement(profile, KuSignature("A2B0"), kLutBytes, lut);
  if (status == kKuIccOk) status = KuIccWriteElement(profile, KuSignature("B2A0"), kLutBytes, lut);
  if (status != kKuIccOk) return status;
  status = KuIccSetName(profile, "a", 0);
  if (status != kKuIccOk) return status;
  return KuIccIsValidProfile(profile, nullptr) ? kKuIccOk : kKuIccFailure;
}

uint32_t BuildMRGB(HPROFILE profile) {
  const uint32_t mrgb = KuSignature("mRGB");
  const uint32_t status = KuIccInitProfile(profile, KuSignature("spac"), mrgb, KuSignature("kuCM"), mrgb, 3, 1);
  if (status != kKuIccOk) return status;
  KaBool cmm = 0;
  return KuIccIsValidProfile(profile, &cmm) && cmm ? kKuIccOk : kKuIccFailure;
}

}  // namespace

extern "C" {

uint32_t KuIccCreateLUTIdentity(HPROFILE* profile, uint32_t colorSpace) {
  const uint32_t status = KuIccNewProfileMem(profile);
  if (status != kKuIccOk) return status;
  return Finish(profile, [&] { return BuildLut(*profile, colorSpace); });
}

uint32_t KuIccCreateMRGBIdentity(HPROFILE* profile) {
  const uint32_t status = KuIccNewProfileMem(profile);
  if (status != kKuIccOk) return status;
  return Finish(profile, [&] { return BuildMRGB(*profile); });
}

}  // extern "C"
