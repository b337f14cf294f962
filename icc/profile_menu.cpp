// Combo boxes filled with profile names, and the search records of the
// host's profile menus.
#include <cstring>

#include "foundation/boundary.h"
#include "icc/profile_directories.h"
#include "platform/platform.h"

namespace {

constexpr uint32_t kNamesBytes = 4096;
constexpr uint32_t kMaxFilters = 3;
constexpr size_t kLongestPrefix = 6;  // "MCH5: " with its blank

void AddEntry(void* comboBox, const char* text) {
  platform::SendMessage(comboBox, platform::kCbAddString, 0, reinterpret_cast<intptr_t>(text));
}

// The entry prefix of a filter's data colour space; empty for none.
const char* PrefixOf(const KuEnumTypeV2& filter) {
  if ((filter.dwFields & ET_DATACOLORSPACE) == 0) return "";
  struct Prefix {
    uint32_t space;
    const char* text;
  };
  static constexpr Prefix kPrefixes[] = {
      {KuSignature("XYZ "), "XYZ: "},   {KuSignature("Yxy "), "Yxy: "},   {KuSignature("RGB "), "RGB: "},
      {KuSignature("MCH5"), "MCH5: "},  {KuSignature("MCH6"), "MCH6: "},  {KuSignature("MCH7"), "MCH7: "},
      {KuSignature("MCH8"), "MCH8: "},  {KuSignature("Luv "), "Luv: "},   {KuSignature("Lab "), "Lab: "},
      {KuSignature("HSV "), "HSV: "},   {KuSignature("HLS "), "HLS: "},   {KuSignature("GRAY"), "GRAY: "},
      {KuSignature("CMYK"), "CMYK: "},  {KuSignature("CMY "), "CMY: "},
  };
  for (const Prefix& prefix : kPrefixes) {
    if (prefix.space == filter.dwDataColorSpace) return prefix.text;
  }
  return "";
}

bool EndsWithIcm(const char* name, size_t length) {
  if (length < 4) return false;
  const char* extension = name + length - 4;
  return extension[0] == '.' && (extension[1] | 0x20) == 'i' && (extension[2] | 0x20) == 'c' &&
         (extension[3] | 0x20) == 'm';
}

void AppendProfiles(void* comboBox, const KuEnumTypeV2& filter) {
  // The search takes the system's ENUMTYPE, which may be the longer version 3.
  ENUMTYPE search{};
  std::memcpy(&search, &filter, sizeof filter);
  char names[kNamesBytes];
  uint32_t size = sizeof names;
  uint32_t count = 0;
  if (!PvEnumColorProfiles(nullptr, &search, reinterpret_cast<uint8_t*>(names), &size, &count)) return;
  const char* prefix = PrefixOf(filter);
  const char* const end = names + sizeof names;
  const char* at = names;
  // The names are read within the buffer whatever the count claims.
  for (uint32_t i = 0; i < count && at < end; ++i) {
    const size_t length = strnlen(at, static_cast<size_t>(end - at));
    if (length == static_cast<size_t>(end - at)) break;
    const size_t kept = EndsWithIcm(at, length) ? length - 4 : length;
    char entry[kLongestPrefix + kNamesBytes];
    const size_t prefixLength = std::strlen(prefix);
    std::memcpy(entry, prefix, prefixLength);
    std::memcpy(entry + prefixLength, at, kept);
    entry[prefixLength + kept] = '\0';
    AddEntry(comboBox, entry);
    at += length + 1;
  }
}

// Entries None and Default System Profile, one filter, and every filter an
// empty search of version 2.
void InitRecord(KuProfileSearchRecord* record) {
  record->addNone = 1;
  record->addDefaultSystemProfile = 1;
  record->addNonIccProfiles = 0;
  record->filterCount = 1;
  for (KuEnumTypeV2& filter : record->filters) {
    filter.dwSize = sizeof(KuEnumTypeV2);
    filter.dwVersion = kKuEnumTypeVersion2;
    filter.dwFields = 0;
  }
}

void SetFilter(KuEnumTypeV2* filter, uint32_t fields, uint32_t deviceClass, uint32_t colorSpace) {
  filter->dwFields = fields;
  filter->dwClass = deviceClass;
  if ((fields & ET_DATACOLORSPACE) != 0) filter->dwDataColorSpace = colorSpace;
}

bool IcmRoute() { return SupportsICC20(1) != 0; }

}  // namespace

extern "C" {

uint32_t KuIccAppendProfileMenu(void* comboBox, const KuProfileSearchRecord* record) {
  return KoBoundary(uint32_t{0}, [&]() -> uint32_t {
    if (record == nullptr) return 0;
    if (record->addNone) AddEntry(comboBox, "None");
    if (record->addDefaultSystemProfile) AddEntry(comboBox, "Default System Profile");
    const uint32_t filters = record->filterCount < kMaxFilters ? record->filterCount : kMaxFilters;
    for (uint32_t i = 0; i < filters; ++i) AppendProfiles(comboBox, record->filters[i]);
    if (record->addNonIccProfiles) AddEntry(comboBox, "Non-ICC Profiles ...");
    return 0;
  });
}

uint32_t KuIccBuildGamutViewerSearchRecord(KuProfileSearchRecord* record) {
  if (record == nullptr) return 0;
  InitRecord(record);
  SetFilter(&record->filters[0], ET_CLASS, KuSignature("mntr"), 0);
  if (IcmRoute()) {
    SetFilter(&record->filters[1], ET_CLASS, KuSignature("prtr"), 0);
    record->filterCount = 2;
  }
  return 0;
}

uint32_t KuIccBuildDocumentSearchRecord(KuProfileSearchRecord* record) {
  if (record == nullptr) return 0;
  InitRecord(record);
  record->addDefaultSystemProfile = 0;
  record->addNonIccProfiles = 1;
  if (IcmRoute()) {
    SetFilter(&record->filters[0], ET_CLASS | ET_DATACOLORSPACE, KuSignature("prtr"), KuSignature("CMYK"));
  } else {
    record->filterCount = 0;
  }
  return 0;
}

uint32_t KuIccBuildProfileViewerSearchRecord(KuProfileSearchRecord* record) {
  if (record == nullptr) return 0;
  InitRecord(record);
  record->addDefaultSystemProfile = 0;
  if (IcmRoute()) {
    const uint32_t spaces[kMaxFilters] = {KuSignature("CMYK"), KuSignature("RGB "), KuSignature("MCH6")};
    for (uint32_t i = 0; i < kMaxFilters; ++i) {
      SetFilter(&record->filters[i], ET_CLASS | ET_DATACOLORSPACE, KuSignature("prtr"), spaces[i]);
    }
    record->filterCount = kMaxFilters;
  } else {
    record->filterCount = 0;
  }
  return 0;
}

}  // extern "C"
