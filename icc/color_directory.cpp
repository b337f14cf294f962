// The colour directory where profiles live, and profile locations in it.
#include <cstdlib>
#include <cstring>

#include "foundation/boundary.h"
#include "foundation/ko_string.h"
#include "icc/profile_directories.h"
#include "platform/platform.h"

namespace {

constexpr uint32_t kLocationBytes = 1024;

// Cuts the path in the buffer (at most room bytes) at its last separator, which
// becomes the NUL; *size becomes the directory's bytes with that NUL. A path
// without a separator after its first character stays as it is, with size 0.
void CutAtLastSeparator(char* buffer, uint32_t room, uint32_t* size) {
  const size_t length = strnlen(buffer, room);
  for (size_t at = length; at > 1;) {
    if (buffer[--at] == platform::kPathSeparator) {
      buffer[at] = '\0';
      *size = static_cast<uint32_t>(at + 1);
      return;
    }
  }
  *size = 0;
}

// The directory named by the environment; an empty value names none.
const char* EnvironmentDirectory() {
  static constexpr const char* kNames[] = {"KU_COLOUR", "KU_COLOR"};
  for (const char* name : kNames) {
    const char* value = platform::GetEnvironmentVariable(name);
    if (value != nullptr && *value != '\0') return value;
  }
  return nullptr;
}

}  // namespace

extern "C" {

BOOL PvGetColorDirectory(const char* machineName, char* buffer, uint32_t* size) {
  return KoBoundary(BOOL{0}, [&]() -> BOOL {
    if (size == nullptr) return 0;
    if (machineName != nullptr || buffer == nullptr) {
      *size = 0;
      return 0;
    }
    if (SupportsICC20(1)) return KuCmsIcmGetColorDirectory(machineName, buffer, size);

    const uint32_t room = *size;
    if (KuCmsGetStandardProfile(nullptr, KuSignature("RGB "), buffer, size)) {
      CutAtLastSeparator(buffer, room, size);
      return 1;
    }
    if (const char* directory = EnvironmentDirectory(); directory != nullptr) {
      // The size tells the room needed, also when the value does not fit.
      const size_t needed = std::strlen(directory) + 1;
      *size = needed <= UINT32_MAX ? static_cast<uint32_t>(needed) : UINT32_MAX;
      if (needed > room) return 0;
      std::memcpy(buffer, directory, needed);
      return 1;
    }
    if (room == 0 || platform::ModuleFileName(nullptr, buffer, room) == 0) {
      *size = 0;
      return 0;
    }
    CutAtLastSeparator(buffer, room, size);
    return 1;
  });
}

uint32_t KuIccCreateProfileLocation(const KoString* fileName, PROFILE* location) {
  if (fileName == nullptr || location == nullptr) return kKuIccFailure;
  location->dwType = kKuProfileFile;
  location->cbDataSize = 0;
  auto* path = static_cast<char*>(std::malloc(kLocationBytes));
  location->pProfileData = path;
  if (path == nullptr) return kKuIccFailure;

  uint32_t size = kLocationBytes;
  const uint32_t nameLength = fileName->GetLength();
  // The directory's NUL becomes the separator: the joined path with its NUL
  // takes the directory's bytes and the name's.
  const bool fits = PvGetColorDirectory(nullptr, path, &size) && size > 0 &&
                    (nameLength == 0 || size + nameLength + 1 <= kLocationBytes);
  if (!fits) {
    std::free(path);
    location->pProfileData = nullptr;
    return kKuIccFailure;
  }
  location->cbDataSize = size + nameLength;
  if (nameLength > 0) {
    path[size - 1] = platform::kPathSeparator;
    std::memcpy(path + size, fileName->GetText(), nameLength + 1);
  }
  return kKuIccOk;
}

}  // extern "C"
