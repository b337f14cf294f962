// Opening, creating, closing and writing back profiles; validity and header.
#include <iterator>

#include "foundation/boundary.h"
#include "icc/profile_api.h"

namespace {

struct OpenMode {
  uint32_t access;
  uint32_t creation;
};

// Access 2 is read and write, 1 read only; creation 2 creates always, 3 opens
// an existing file.
constexpr OpenMode kOpenModes[] = {{2, 2}, {2, 3}, {1, 3}};
constexpr uint32_t kShareRead = 1;

}  // namespace

extern "C" {

KaBool KuIccAvailable(void) { return SupportsKuCMM(); }

uint32_t KuIccOpenProfile(HPROFILE* profile, const PROFILE* location, uint32_t mode) {
  if (profile == nullptr || mode >= std::size(kOpenModes)) return kKuIccFailure;
  const OpenMode& open = kOpenModes[mode];
  *profile = nullptr;
  return KoBoundary(kKuIccFailure, kKuIccOutOfMemory, [&] {
    *profile = KuCmsOpenProfile(location, open.access, kShareRead, open.creation);
    return *profile != nullptr ? kKuIccOk : kKuIccFailure;
  });
}

uint32_t KuIccNewProfile(HPROFILE* profile, const PROFILE* location) { return KuIccOpenProfile(profile, location, 0); }

uint32_t KuIccNewProfileMem(HPROFILE* profile) {
  const PROFILE memory{kKuProfileMemory, nullptr, 0};
  return KuIccOpenProfile(profile, &memory, 0);
}

uint32_t KuIccCloseProfile(HPROFILE profile) {
  return KoBoundary(kKuIccFailure, kKuIccOutOfMemory, [&] { return KuIccStatusOf(KuCmsCloseProfile(profile)); });
}

uint32_t KuIccUpdateProfile(HPROFILE profile) {
  return KoBoundary(kKuIccFailure, kKuIccOutOfMemory, [&] { return KuIccStatusOf(KuCmsUpdateProfile(profile)); });
}

KaBool KuIccIsValidProfile(HPROFILE profile, KaBool* cmmAvailable) {
  return KoBoundary(KaBool{0}, [&]() -> KaBool {
    PROFILEHEADER header{};
    if (KuCmsGetProfileHeader(profile, &header)) {
      const bool selected = KuCmsSelectCMM(header.phCMMType) != 0;
      if (cmmAvailable != nullptr) *cmmAvailable = selected ? 1 : 0;
    }
    BOOL valid = 0;
    return KuCmsIsProfileValid(profile, &valid) && valid ? 1 : 0;
  });
}

uint32_t KuIccGetProfileHeader(HPROFILE profile, PROFILEHEADER* header) {
  return KoBoundary(kKuIccFailure, kKuIccOutOfMemory,
                    [&] { return KuIccStatusOf(KuCmsGetProfileHeader(profile, header)); });
}

uint32_t KuIccSetProfileHeader(HPROFILE profile, const PROFILEHEADER* header) {
  return KoBoundary(kKuIccFailure, kKuIccOutOfMemory,
                    [&] { return KuIccStatusOf(KuCmsSetProfileHeader(profile, header)); });
}

}  // extern "C"
