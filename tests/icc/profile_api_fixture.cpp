#include "icc/profile_api_fixture.h"

#include <stdlib.h>

#include <algorithm>

#include "icc/binding.h"
#include "platform/platform.h"
#include "platform/test_hooks.h"

namespace fs = std::filesystem;

void ProfileApiTest::SetUp() {
  std::string pattern = (fs::temp_directory_path() / "tintex-profile-api-XXXXXX").string();
  ASSERT_NE(mkdtemp(pattern.data()), nullptr);
  dir_ = pattern;
  platform::test::SetModuleDirectory(dir_.c_str());
  platform::test::SetMessageBoxHook([this](const char*, const char* caption, uint32_t) {
    captions_.push_back(caption);
    return platform::kIdOk;
  });
  const platform::OsVersion nt4{platform::kPlatformWin32NT, 4, 0};  // the engine route
  platform::test::SetReportedVersion(&nt4);
  SupportsICC20(0);
}

void ProfileApiTest::TearDown() {
  for (HPROFILE profile : open_) KuIccCloseProfile(profile);
  SupportsICC20(0);
  platform::test::SetReportedVersion(nullptr);
  platform::test::SetMessageBoxHook({});
  platform::test::SetModuleDirectory(nullptr);
  std::error_code ignored;
  fs::remove_all(dir_, ignored);
}

std::string ProfileApiTest::PathOf(const std::string& name) const { return (dir_ / name).string(); }

PROFILE ProfileApiTest::Location(const std::string& name) {
  paths_.push_back(PathOf(name));
  std::string& path = paths_.back();
  return PROFILE{kKuProfileFile, path.data(), static_cast<uint32_t>(path.size() + 1)};
}

HPROFILE ProfileApiTest::NewMemory() {
  HPROFILE profile = nullptr;
  EXPECT_EQ(KuIccNewProfileMem(&profile), 0u);
  EXPECT_NE(profile, nullptr);
  return Keep(profile);
}

HPROFILE ProfileApiTest::Keep(HPROFILE profile) {
  if (profile != nullptr) open_.push_back(profile);
  return profile;
}

void ProfileApiTest::Close(HPROFILE profile) {
  EXPECT_EQ(KuIccCloseProfile(profile), 0u);
  open_.erase(std::remove(open_.begin(), open_.end(), profile), open_.end());
}

Bytes ProfileApiTest::Element(HPROFILE profile, uint32_t tag) {
  uint32_t size = 0;
  EXPECT_TRUE(KuCmsGetProfileElement(profile, tag, 0, &size, nullptr, nullptr));
  Bytes bytes(size);
  if (size == 0) return bytes;
  EXPECT_TRUE(KuCmsGetProfileElement(profile, tag, 0, &size, bytes.data(), nullptr));
  bytes.resize(size);
  return bytes;
}

void ProfileApiTest::Store(HPROFILE profile, uint32_t tag, const Bytes& bytes) {
  uint32_t size = static_cast<uint32_t>(bytes.size());
  ASSERT_TRUE(KuCmsSetProfileElement(profile, tag, 0, &size, bytes.data()));
}

std::vector<std::string> ProfileApiTest::Captions() const { return captions_; }

void WithColourMatching::SetUp() {
  ProfileApiTest::SetUp();
  fs::copy_file(TINTEX_KUCMM_SETTABLE_STAND_IN, dir_ / "libkucmm.so", fs::copy_options::overwrite_existing);
  ASSERT_EQ(KuIccAvailable(), 1);
  module_ = platform::LoadLibrary("kucmm.dll");  // the module the binding loaded
  ASSERT_NE(module_, nullptr);
  Log().count = 0;
}

void WithColourMatching::TearDown() {
  if (module_ != nullptr) platform::FreeLibrary(module_);
  ProfileApiTest::TearDown();
}

StandInLog& WithColourMatching::Log() const {
  const auto calls = reinterpret_cast<StandInCallsProc>(platform::GetProcAddress(module_, "StandInCalls"));
  return *calls();
}

void WithColourMatching::SetTransform(uintptr_t handle) const {
  reinterpret_cast<void (*)(uintptr_t)>(platform::GetProcAddress(module_, "StandInSetTransform"))(handle);
}

void WithColourMatching::SetOutOfGamut(uint32_t index) const {
  reinterpret_cast<void (*)(uint32_t)>(platform::GetProcAddress(module_, "StandInSetOutOfGamut"))(index);
}
