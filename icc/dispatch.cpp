#include "icc/binding.h"
#include "icc/entry_points.h"
#include "icc/profile_directories.h"
#include "icc/profile_engine.h"

namespace {

constexpr BOOL kFalse = 0;
constexpr BOOL kTrue = 1;

// Binds on first use; true on the ICM 2.0 route.
bool IcmRoute() { return SupportsICC20(1) != 0; }

// Calls a bound entry point with the arguments unchanged, or answers failure
// without a call when the module lacks it.
template <typename Entry, typename Result, typename... Args>
Result CallIcm(Result failure, Args... args) {
  const auto proc = reinterpret_cast<typename Entry::Type>(KuIcmEntry(Entry::index));
  return proc != nullptr ? proc(args...) : failure;
}

template <typename Entry, typename Result, typename... Args>
Result CallCmm(Result failure, Args... args) {
  const auto proc = reinterpret_cast<typename Entry::Type>(KuCmmEntry(Entry::index));
  return proc != nullptr ? proc(args...) : failure;
}

KuProfileRecord* Record(HPROFILE profile) { return static_cast<KuProfileRecord*>(profile); }

BOOL Succeeded(KuStatus status) { return status == kKuOk ? kTrue : kFalse; }

}  // namespace

HPROFILE KuCmsOpenProfile(const PROFILE* profile, uint32_t access, uint32_t shareMode, uint32_t creationMode) {
  if (IcmRoute()) return CallIcm<icm::OpenColorProfileA>(HPROFILE{}, profile, access, shareMode, creationMode);
  if (profile == nullptr) return nullptr;
  KuProfileRecord* record = nullptr;
  return KuProfileOpen(*profile, access, creationMode, &record) == kKuOk ? record : nullptr;
}

BOOL KuCmsCloseProfile(HPROFILE profile) {
  if (IcmRoute()) return CallIcm<icm::CloseColorProfile>(kFalse, profile);
  return Succeeded(KuProfileClose(Record(profile)));
}

BOOL KuCmsUpdateProfile(HPROFILE profile) {
  if (IcmRoute()) return kTrue;  // ICM 2.0 writes a profile back when it is closed
  return Succeeded(KuProfileUpdate(Record(profile)));
}

BOOL KuCmsIsProfileValid(HPROFILE profile, BOOL* valid) {
  const bool icmRoute = IcmRoute();
  if (valid == nullptr) return kFalse;
  if (icmRoute) return CallIcm<icm::IsColorProfileValid>(kFalse, profile, valid);
  uint8_t answer = 0;
  const KuStatus status = KuProfileIsValid(Record(profile), &answer);
  *valid = status == kKuOk && answer != 0 ? kTrue : kFalse;
  return Succeeded(status);
}

BOOL KuCmsGetProfileHeader(HPROFILE profile, PROFILEHEADER* header) {
  if (IcmRoute()) return CallIcm<icm::GetColorProfileHeader>(kFalse, profile, header);
  if (header == nullptr) return kFalse;
  return Succeeded(KuProfileGetHeader(Record(profile), header));
}

BOOL KuCmsIsTagPresent(HPROFILE profile, TAGTYPE tag, BOOL* present) {
  if (IcmRoute()) return CallIcm<icm::IsColorProfileTagPresent>(kFalse, profile, tag, present);
  if (present == nullptr) return kFalse;
  uint8_t exists = 0;
  const KuStatus status = KuProfileTagExists(Record(profile), tag, &exists);
  if (status == kKuOk) *present = exists != 0 ? kTrue : kFalse;
  return Succeeded(status);
}

BOOL KuCmsGetProfileElement(HPROFILE profile, TAGTYPE tag, uint32_t offset, uint32_t* size, void* buffer,
                            BOOL* reference) {
  if (IcmRoute()) {
    return CallIcm<icm::GetColorProfileElement>(kFalse, profile, tag, offset, size, buffer, reference);
  }
  if (reference != nullptr) *reference = kFalse;
  if (size == nullptr) return kFalse;
  uint32_t count = *size;
  const KuStatus status = KuProfileGetElement(Record(profile), tag, offset, &count, buffer);
  if (status == kKuOk) *size = count;
  return Succeeded(status);
}

BOOL KuCmsSetProfileHeader(HPROFILE profile, const PROFILEHEADER* header) {
  const bool icmRoute = IcmRoute();
  if (profile == nullptr || header == nullptr) return kFalse;
  if (icmRoute) return CallIcm<icm::SetColorProfileHeader>(kFalse, profile, header);
  return Succeeded(KuProfileSetHeader(Record(profile), *header));
}

BOOL KuCmsSetProfileElementSize(HPROFILE profile, TAGTYPE tag, uint32_t size) {
  const bool icmRoute = IcmRoute();
  if (profile == nullptr) return kFalse;
  if (icmRoute) return CallIcm<icm::SetColorProfileElementSize>(kFalse, profile, tag, size);
  return Succeeded(KuProfileSetElementSize(Record(profile), tag, size));
}

BOOL KuCmsSetProfileElement(HPROFILE profile, TAGTYPE tag, uint32_t offset, uint32_t* size, const void* data) {
  const bool icmRoute = IcmRoute();
  if (profile == nullptr || size == nullptr || data == nullptr) return kFalse;
  // A store the engine will refuse sizes nothing either.
  if (!icmRoute && !KuProfileAcceptsStores(Record(profile))) return kFalse;
  if (!KuCmsSetProfileElementSize(profile, tag, *size) || *size == 0) return kFalse;
  if (icmRoute) return CallIcm<icm::SetColorProfileElement>(kFalse, profile, tag, offset, size, data);
  return Succeeded(KuProfileSetElement(Record(profile), tag, offset, *size, data));
}

HTRANSFORM KuCmsCreateTransform(HPROFILE* profiles, uint32_t profileCount, uint32_t* intents, uint32_t intentCount,
                                uint32_t flags, uint32_t preferredCmm) {
  if (IcmRoute()) {
    return CallIcm<icm::CreateMultiProfileTransform>(HTRANSFORM{}, profiles, profileCount, intents, intentCount,
                                                     flags, preferredCmm);
  }
  return CallCmm<cmm::CMCreateMultiProfileTransform>(HTRANSFORM{}, profiles, profileCount, intents, intentCount,
                                                     flags);
}

BOOL KuCmsDeleteTransform(HTRANSFORM transform) {
  if (IcmRoute()) return CallIcm<icm::DeleteColorTransform>(kFalse, transform);
  return CallCmm<cmm::CMDeleteTransform>(kFalse, transform);
}

BOOL KuCmsTranslateColors(HTRANSFORM transform, COLOR* input, uint32_t count, uint32_t inputType, COLOR* output,
                          uint32_t outputType) {
  if (IcmRoute()) {
    return CallIcm<icm::TranslateColors>(kFalse, transform, input, count, inputType, output, outputType);
  }
  return CallCmm<cmm::CMTranslateColors>(kFalse, transform, input, count, inputType, output, outputType);
}

BOOL KuCmsCheckColors(HTRANSFORM transform, COLOR* input, uint32_t count, uint32_t inputType, uint8_t* results) {
  if (IcmRoute()) return CallIcm<icm::CheckColors>(kFalse, transform, input, count, inputType, results);
  return CallCmm<cmm::CMCheckColors>(kFalse, transform, input, count, inputType, results);
}

BOOL KuCmsSelectCMM(uint32_t cmmType) {
  if (IcmRoute()) return CallIcm<icm::SelectCMM>(kFalse, cmmType);
  return KuCmmComplete() ? kTrue : kFalse;
}

BOOL KuCmsGetStandardProfile(const char* machineName, uint32_t profileId, char* buffer, uint32_t* size) {
  if (IcmRoute()) {
    return CallIcm<icm::GetStandardColorSpaceProfileA>(kFalse, machineName, profileId, buffer, size);
  }
  return KuEngineGetStandardProfile(buffer, size);
}

BOOL KuCmsIcmGetColorDirectory(const char* machineName, char* buffer, uint32_t* size) {
  SupportsICC20(1);
  return CallIcm<icm::GetColorDirectoryA>(kFalse, machineName, buffer, size);
}

BOOL KuCmsIcmEnumColorProfiles(const char* machineName, ENUMTYPE* filter, uint8_t* buffer, uint32_t* size,
                               uint32_t* count) {
  SupportsICC20(1);
  return CallIcm<icm::EnumColorProfilesA>(kFalse, machineName, filter, buffer, size, count);
}
