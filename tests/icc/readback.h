// Independent readers of the profiles the engine writes: lcms2's raw tags and
// Argyll's iccdump.
#pragma once

#include <lcms2.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "icc/profile_fixture.h"  // Bytes

// Argyll's iccdump reads a profile in full and says so when something is off.
bool IccdumpAccepts(const std::string& path);

struct LcmsProfile {
  explicit LcmsProfile(const std::string& path) : handle(cmsOpenProfileFromFile(path.c_str(), "r")) {}
  ~LcmsProfile() {
    if (handle != nullptr) cmsCloseProfile(handle);
  }
  LcmsProfile(const LcmsProfile&) = delete;
  LcmsProfile& operator=(const LcmsProfile&) = delete;

  std::vector<uint32_t> Tags() const;
  // The tag's bytes as lcms2 reads them raw; empty when it cannot.
  Bytes Raw(uint32_t signature) const;
  // Every tag's raw bytes.
  std::map<uint32_t, Bytes> AllRaw() const;

  cmsHPROFILE handle;
};
