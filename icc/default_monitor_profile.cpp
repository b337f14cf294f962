// The default profile, which stands for the monitor's profile.
#include <memory>
#include <new>

#include "foundation/boundary.h"
#include "foundation/ko_string.h"
#include "icc/profile_directories.h"

extern "C" {

uint32_t KuIccGetDefaultMonitorProfile(HPROFILE* profile) {
  return KoBoundary(kKuIccFailure, kKuIccOutOfMemory, [&]() -> uint32_t {
    if (profile == nullptr) return kKuIccFailure;
    uint32_t size = 0;
    if (!KuCmsGetStandardProfile(nullptr, KuSignature("RGB "), nullptr, &size) || size == 0) return kKuIccFailure;
    const std::unique_ptr<char[]> path(new (std::nothrow) char[size]);
    if (path == nullptr || !KuCmsGetStandardProfile(nullptr, KuSignature("RGB "), path.get(), &size)) {
      return kKuIccFailure;
    }
    const PROFILE location{kKuProfileFile, path.get(), size};
    // Read access, shared for reading, an existing file.
    *profile = KuCmsOpenProfile(&location, 1, 1, 3);
    return *profile != nullptr ? kKuIccOk : kKuIccFailure;
  });
}

uint32_t KuIccGetDefaultMonitorName(KoString* name) {
  if (name == nullptr) return kKuIccFailure;
  HPROFILE profile = nullptr;
  uint32_t status = KuIccGetDefaultMonitorProfile(&profile);
  if (status == kKuIccOk) {
    status = KuIccGetName(profile, name);
    const uint32_t closed = KuIccCloseProfile(profile);
    if (status == kKuIccOk) status = closed;
  }
  if (status != kKuIccOk) name->Assign(nullptr, 0);
  return status;
}

}  // extern "C"
