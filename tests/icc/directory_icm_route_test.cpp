// On the ICM 2.0 route the colour directory, the enumeration and the default
// profile come from the system module unchanged.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "directory_fixture.h"
#include "platform/platform.h"
#include "platform/test_hooks.h"
#include "stand_in_log.h"

namespace {

namespace fs = std::filesystem;

class DirectoryIcmRoute : public DirectoryTest {
 protected:
  void SetUp() override {
    DirectoryTest::SetUp();
    platform::test::SetModuleDirectory(dir_.c_str());
    fs::copy_file(TINTEX_MSCMS_STAND_IN, dir_ / "libmscms.so");
    const platform::OsVersion nt5{platform::kPlatformWin32NT, 5, 0};
    platform::test::SetReportedVersion(&nt5);
    ASSERT_EQ(SupportsICC20(1), 1);
    module_ = platform::LoadLibrary("mscms.dll");
    ASSERT_NE(module_, nullptr);
    log_ = reinterpret_cast<StandInCallsProc>(platform::GetProcAddress(module_, "StandInCalls"))();
    log_->count = 0;
  }
  void TearDown() override {
    platform::FreeLibrary(module_);
    DirectoryTest::TearDown();
  }

  platform::LibraryHandle module_ = nullptr;
  StandInLog* log_ = nullptr;
};

TEST_F(DirectoryIcmRoute, TheDirectoryComesFromTheModule) {
  char buffer[64];
  uint32_t size = sizeof buffer;
  EXPECT_EQ(PvGetColorDirectory(nullptr, buffer, &size), 9);
  ASSERT_EQ(log_->count, 1u);
  EXPECT_STREQ(log_->calls[0].name, "GetColorDirectoryA");
  EXPECT_EQ(log_->calls[0].arguments[0], 0u);
  EXPECT_EQ(log_->calls[0].arguments[1], reinterpret_cast<uintptr_t>(buffer));
  EXPECT_EQ(log_->calls[0].arguments[2], reinterpret_cast<uintptr_t>(&size));

  // The argument checks come first.
  EXPECT_EQ(PvGetColorDirectory("\\\\server", buffer, &size), 0);
  EXPECT_EQ(log_->count, 1u);
}

TEST_F(DirectoryIcmRoute, TheEnumerationComesFromTheModule) {
  ENUMTYPE filter{};
  uint8_t buffer[64];
  uint32_t size = sizeof buffer;
  uint32_t count = 0;
  EXPECT_EQ(PvEnumColorProfiles(nullptr, &filter, buffer, &size, &count), 10);
  ASSERT_EQ(log_->count, 1u);
  EXPECT_STREQ(log_->calls[0].name, "EnumColorProfilesA");
  EXPECT_EQ(log_->calls[0].arguments[1], reinterpret_cast<uintptr_t>(&filter));
  EXPECT_EQ(log_->calls[0].arguments[2], reinterpret_cast<uintptr_t>(buffer));
  EXPECT_EQ(log_->calls[0].arguments[3], reinterpret_cast<uintptr_t>(&size));
  EXPECT_EQ(log_->calls[0].arguments[4], reinterpret_cast<uintptr_t>(&count));

  size = 0;
  EXPECT_EQ(PvEnumColorProfiles(nullptr, &filter, buffer, &size, &count), 0);
  EXPECT_EQ(log_->count, 1u);
}

TEST_F(DirectoryIcmRoute, TheDefaultProfileComesFromTheModuleAndNoWarningIsConsidered) {
  gKuLastDefaultProfileWarning = 0;
  uint32_t size = 0;
  EXPECT_EQ(KuCmsGetStandardProfile(nullptr, Signature("RGB "), nullptr, &size), 11);
  ASSERT_EQ(log_->count, 1u);
  EXPECT_STREQ(log_->calls[0].name, "GetStandardColorSpaceProfileA");
  EXPECT_EQ(log_->calls[0].arguments[1], Signature("RGB "));
  EXPECT_EQ(gKuLastDefaultProfileWarning, 0u);
  // The registry is not touched.
  EXPECT_FALSE(fs::exists(registry_));
}

}  // namespace
