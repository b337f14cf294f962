// The setting of the directory, enumeration and menu tests: a temporary
// directory with a registry store and a colour directory, the colour
// environment variables cleared, message boxes captured, the engine route.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "foundation/ko_string.h"
#include "icc/profile_directories.h"

// Real profiles of Debian's packages and of the fixtures.
inline constexpr const char* kSrgbProfile = "/usr/share/color/argyll/ref/sRGB.icm";
inline constexpr const char* kClayProfile = "/usr/share/color/argyll/ref/ClayRGB1998.icm";
inline constexpr const char* kCmykProfile = "/usr/share/color/icc/ghostscript/default_cmyk.icc";
inline constexpr const char* kFograProfile = TINTEX_FIXTURES "/profiles/FOGRA39L_gamt.icc";

inline constexpr char kDefaultProfileKey[] = "Software\\Vantor\\Prismo Application\\2.5\\Prismo\\Default Profile";
inline constexpr char kWarningCaption[] = "DEFAULT PRISMO PROFILE NOT SET";

struct CapturedBox {
  std::string text;
  std::string caption;
  uint32_t style;
};

class DirectoryTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // The registry store holding only the default profile's value, given as
  // the text after "name=" ("\"path\"", "dword:0000002a").
  void StoreDefaultValue(const std::string& value) const;
  void StoreDefaultProfile(const std::string& path) const { StoreDefaultValue("\"" + path + "\""); }
  std::string RegistryText() const;

  // A copy of a profile in the colour directory (or another directory),
  // with header bytes changed: offset and the four characters or number.
  std::filesystem::path Copy(const char* source, const std::string& name) const;
  static std::filesystem::path CopyTo(const char* source, const std::filesystem::path& target);
  static void PatchHeader(const std::filesystem::path& file, size_t offset, uint32_t value);
  void WriteFile(const std::string& name, const std::string& text) const;

  static void SetEnv(const char* name, const std::string& value);
  static void UnsetEnv(const char* name);

  // The colour directory as the environment names it.
  void UseColorDirectory() const { SetEnv("KU_COLOR", colorDir_.string()); }

  std::vector<CapturedBox> Warnings() const;

  std::filesystem::path dir_;
  std::filesystem::path colorDir_;
  std::filesystem::path registry_;
  std::vector<CapturedBox> boxes_;

 private:
  std::vector<std::pair<std::string, std::optional<std::string>>> savedEnv_;
};

// The signature of four characters; characters a shorter text lacks count as 0.
inline uint32_t Signature(const std::string& text) {
  uint32_t signature = 0;
  for (size_t i = 0; i < 4; ++i) signature = signature << 8 | (i < text.size() ? static_cast<uint8_t>(text[i]) : 0u);
  return signature;
}

// The names of an enumeration's buffer.
std::vector<std::string> NamesOf(const uint8_t* buffer, uint32_t count);
