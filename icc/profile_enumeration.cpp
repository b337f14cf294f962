// Profile enumeration on the engine route: the ".icm" files of the colour
// directory whose headers pass a filter.
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

#include "foundation/boundary.h"
#include "foundation/ko_string.h"
#include "icc/profile_directories.h"
#include "platform/platform.h"

namespace {

constexpr uint32_t kDirectoryBytes = 1024;
constexpr size_t kLongestSearchedDirectory = 1018;

// The profile's header, or false when the file does not open as a profile.
bool ReadHeader(const char* fileName, PROFILEHEADER* header) try {
  const KoString name(fileName);
  PROFILE location{};
  bool read = false;
  if (KuIccCreateProfileLocation(&name, &location) == kKuIccOk) {
    HPROFILE profile = nullptr;
    if (KuIccOpenProfile(&profile, &location, 2) == kKuIccOk) {
      read = KuIccGetProfileHeader(profile, header) == kKuIccOk;
      KuIccCloseProfile(profile);
    }
  }
  std::free(location.pProfileData);
  return read;
} catch (const std::bad_alloc&) {
  return false;
}

// Appends the names of the matching profiles; false when the colour directory
// is not known.
bool EnumerateDirectory(const ENUMTYPE& filter, uint8_t* buffer, uint32_t size, uint32_t* count) {
  char directory[kDirectoryBytes];
  uint32_t directorySize = sizeof directory;
  if (!PvGetColorDirectory(nullptr, directory, &directorySize)) return false;
  // A directory that could not be cut from the default profile's path is no
  // place to search.
  if (directorySize == 0 || directorySize - 1 > kLongestSearchedDirectory) return true;

  std::string pattern(directory, directorySize - 1);
  pattern.append(1, platform::kPathSeparator).append("*.icm");
  platform::FindData entry{};
  const platform::FindHandle search = platform::FindFirstFile(pattern.c_str(), &entry);
  if (search == platform::kInvalidFind) return true;

  uint32_t room = size - 1;
  uint8_t* end = buffer;
  do {
    // A folder whose name looks like a profile hides nothing after it.
    if ((entry.attributes & platform::kFileAttributeDirectory) != 0) continue;
    // A FIFO or device under a profile's name is no profile.
    if ((entry.attributes & platform::kFileAttributeDevice) != 0) continue;
    PROFILEHEADER header{};
    if (!ReadHeader(entry.fileName, &header) || !KuProfilePassesFilter(filter, header)) continue;
    const size_t length = std::strlen(entry.fileName);
    if (length >= room) break;
    std::memcpy(end, entry.fileName, length + 1);
    end += length + 1;
    room -= static_cast<uint32_t>(length + 1);
    ++*count;
  } while (platform::FindNextFile(search, &entry));
  platform::FindClose(search);
  return true;
}

}  // namespace

bool KuProfilePassesFilter(const ENUMTYPE& filter, const PROFILEHEADER& header) {
  struct Field {
    uint32_t bit;
    uint32_t wanted;
    uint32_t actual;
  };
  const Field fields[] = {
      {ET_CMMTYPE, filter.dwCMMType, header.phCMMType},
      {ET_CLASS, filter.dwClass, header.phClass},
      {ET_DATACOLORSPACE, filter.dwDataColorSpace, header.phDataColorSpace},
      {ET_CONNECTIONSPACE, filter.dwConnectionSpace, header.phConnectionSpace},
      {ET_SIGNATURE, filter.dwSignature, header.phSignature},
      {ET_PLATFORM, filter.dwPlatform, header.phPlatform},
      {ET_PROFILEFLAGS, filter.dwProfileFlags, header.phProfileFlags},
      {ET_MANUFACTURER, filter.dwManufacturer, header.phManufacturer},
      {ET_MODEL, filter.dwModel, header.phModel},
      {ET_RENDERINGINTENT, filter.dwRenderingIntent, header.phRenderingIntent},
      {ET_CREATOR, filter.dwCreator, header.phCreator},
  };
  for (const Field& field : fields) {
    if ((filter.dwFields & field.bit) != 0 && field.wanted != field.actual) return false;
  }
  // The attributes reject a profile only when both words differ.
  return (filter.dwFields & ET_ATTRIBUTES) == 0 || filter.dwAttributes[0] == header.phAttributes[0] ||
         filter.dwAttributes[1] == header.phAttributes[1];
}

extern "C" {

BOOL PvEnumColorProfiles(const char* machineName, ENUMTYPE* filter, uint8_t* buffer, uint32_t* size, uint32_t* count) {
  return KoBoundary(BOOL{0}, [&]() -> BOOL {
    if (machineName != nullptr || buffer == nullptr || size == nullptr || count == nullptr || *size == 0) return 0;
    if (SupportsICC20(1)) return KuCmsIcmEnumColorProfiles(machineName, filter, buffer, size, count);
    *count = 0;
    if (filter == nullptr) return 0;
    return EnumerateDirectory(*filter, buffer, *size, count) ? 1 : 0;
  });
}

}  // extern "C"
