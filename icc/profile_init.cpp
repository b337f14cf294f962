// A new profile's header and the elements every profile of the library carries.
#include <cstring>
#include <ctime>

#include "icc/profile_api.h"

namespace {

constexpr CIEXYZ kD50{63190, 65536, 54061};

}  // namespace

extern "C" {

void KuIccGetCurrentTime(uint16_t* dateTime) {
  if (dateTime == nullptr) return;
  const std::time_t now = std::time(nullptr);
  const std::tm* local = std::localtime(&now);  // the library is used from one thread at a time
  if (local == nullptr) {
    for (int i = 0; i < 6; ++i) dateTime[i] = 0;
    return;
  }
  dateTime[0] = static_cast<uint16_t>(local->tm_year + 1900);
  dateTime[1] = static_cast<uint16_t>(local->tm_mon + 1);
  dateTime[2] = static_cast<uint16_t>(local->tm_mday);
  dateTime[3] = static_cast<uint16_t>(local->tm_hour);
  dateTime[4] = static_cast<uint16_t>(local->tm_min);
  dateTime[5] = static_cast<uint16_t>(local->tm_sec);
}

void KuIccInitProfileHeader(PROFILEHEADER* header, uint32_t deviceClass, uint32_t colorSpace, uint32_t cmmType,
                            uint32_t connectionSpace, uint32_t renderingIntent) {
  if (header == nullptr) return;
  header->phCMMType = cmmType;
  header->phVersion = 0x02000000;
  header->phClass = deviceClass;
  header->phDataColorSpace = colorSpace;
  header->phConnectionSpace = connectionSpace;
  uint16_t dateTime[6];
  KuIccGetCurrentTime(dateTime);
  static_assert(sizeof dateTime == sizeof header->phDateTime);
  std::memcpy(header->phDateTime, dateTime, sizeof dateTime);
  header->phSignature = KuSignature("acsp");
  header->phPlatform = KuSignature("MSFT");
  header->phProfileFlags = 0;
  header->phManufacturer = KuSignature("kuCM");
  header->phModel = 0;
  header->phAttributes[0] = 0;
  header->phAttributes[1] = 0;
  header->phRenderingIntent = renderingIntent;
  header->phIlluminant = kD50;
  header->phCreator = cmmType;
}

uint32_t KuIccInitProfile(HPROFILE profile, uint32_t deviceClass, uint32_t colorSpace, uint32_t cmmType,
                          uint32_t connectionSpace, uint32_t renderingIntent, KaBool copyright) {
  PROFILEHEADER header{};
  uint32_t status = KuIccGetProfileHeader(profile, &header);
  if (status != kKuIccOk) return status;
  KuIccInitProfileHeader(&header, deviceClass, colorSpace, cmmType, connectionSpace, renderingIntent);
  status = KuIccSetProfileHeader(profile, &header);
  if (status != kKuIccOk) return status;
  status = KuIccSetPrimary(profile, KuSignature("wtpt"), &kD50);
  if (status != kKuIccOk || !copyright) return status;
  return KuIccSetCopyright(profile);
}

}  // extern "C"
