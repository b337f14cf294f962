// The profile separator's setting: a temporary colour directory holding the
// fixture profiles, the real colour-matching module on the engine route, and
// lcms2 opened on the same files as the independent peer.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "models/monitor_fixture.h"
#include "separation/colors.h"
#include "separation/separation.h"

inline const std::string kFixtureProfiles = TINTEX_FIXTURE_PROFILES;
inline constexpr const char* kGhostscriptCMYK = "/usr/share/color/icc/ghostscript/default_cmyk.icc";
inline constexpr const char* kGrayProfile = "/usr/share/color/icc/Gray.icc";

class ColorSyncTest : public DefaultMonitorTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  // The path of a profile in the colour directory.
  std::string InColorDirectory(const std::string& name) const { return (colorDir_ / name).string(); }
  // Binds the colour-management modules again, with or without the
  // colour-matching module.
  void Rebind(bool withModule);

  std::filesystem::path dir_;
  std::filesystem::path colorDir_;
};

