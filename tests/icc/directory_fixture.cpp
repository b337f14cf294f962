#include "directory_fixture.h"

#include <stdlib.h>

#include <cstring>
#include <fstream>
#include <iterator>

#include "platform/platform.h"
#include "platform/test_hooks.h"

namespace fs = std::filesystem;

void DirectoryTest::SetUp() {
  std::string pattern = (fs::temp_directory_path() / "tintex-directories-XXXXXX").string();
  ASSERT_NE(mkdtemp(pattern.data()), nullptr);
  dir_ = pattern;
  colorDir_ = dir_ / "color";
  fs::create_directory(colorDir_);
  registry_ = dir_ / "registry.ini";
  for (const char* name : {"TINTEX_REGISTRY", "KU_COLOUR", "KU_COLOR", "TINTEX_WINDOWS_VERSION"}) {
    const char* value = getenv(name);
    savedEnv_.emplace_back(name, value != nullptr ? std::optional<std::string>(value) : std::nullopt);
    unsetenv(name);
  }
  SetEnv("TINTEX_REGISTRY", registry_.string());
  platform::test::SetMessageBoxHook([this](const char* text, const char* caption, uint32_t style) {
    boxes_.push_back({text, caption, style});
    return platform::kIdOk;
  });
  SupportsICC20(0);
}

void DirectoryTest::TearDown() {
  SupportsICC20(0);
  platform::test::SetReportedVersion(nullptr);
  platform::test::SetModuleDirectory(nullptr);
  platform::test::SetMessageBoxHook({});
  for (const auto& [name, value] : savedEnv_) {
    if (value.has_value()) {
      setenv(name.c_str(), value->c_str(), 1);
    } else {
      unsetenv(name.c_str());
    }
  }
  std::error_code ignored;
  fs::remove_all(dir_, ignored);
}

void DirectoryTest::StoreDefaultValue(const std::string& value) const {
  std::ofstream out(registry_, std::ios::binary | std::ios::trunc);
  out << "[HKEY_CURRENT_USER\\" << kDefaultProfileKey << "]\n" << kDefaultProfileKey << "=" << value << "\n";
}

std::string DirectoryTest::RegistryText() const {
  std::ifstream in(registry_, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

fs::path DirectoryTest::Copy(const char* source, const std::string& name) const {
  return CopyTo(source, colorDir_ / name);
}

fs::path DirectoryTest::CopyTo(const char* source, const fs::path& target) {
  fs::copy_file(source, target, fs::copy_options::overwrite_existing);
  return target;
}

void DirectoryTest::PatchHeader(const fs::path& file, size_t offset, uint32_t value) {
  std::fstream io(file, std::ios::binary | std::ios::in | std::ios::out);
  io.seekp(static_cast<std::streamoff>(offset));
  const char bytes[4] = {char(value >> 24), char(value >> 16), char(value >> 8), char(value)};
  io.write(bytes, 4);
}

void DirectoryTest::WriteFile(const std::string& name, const std::string& text) const {
  std::ofstream(colorDir_ / name, std::ios::binary) << text;
}

void DirectoryTest::SetEnv(const char* name, const std::string& value) { setenv(name, value.c_str(), 1); }

void DirectoryTest::UnsetEnv(const char* name) { unsetenv(name); }

std::vector<CapturedBox> DirectoryTest::Warnings() const {
  std::vector<CapturedBox> warnings;
  for (const CapturedBox& box : boxes_) {
    if (box.caption == kWarningCaption) warnings.push_back(box);
  }
  return warnings;
}

std::vector<std::string> NamesOf(const uint8_t* buffer, uint32_t count) {
  std::vector<std::string> names;
  const char* at = reinterpret_cast<const char*>(buffer);
  for (uint32_t i = 0; i < count; ++i) {
    names.emplace_back(at);
    at += names.back().size() + 1;
  }
  return names;
}
