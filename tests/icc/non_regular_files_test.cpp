// A FIFO where a profile is expected, in the colour directory and as the
// default profile: enumeration, menus and the monitor's profile pass it by at
// once instead of waiting for a writer.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "directory_fixture.h"
#include "platform/platform.h"

namespace {

class FifoProfile : public DirectoryTest {
 protected:
  void SetUp() override {
    DirectoryTest::SetUp();
    // An open that blocks would hang the test: the alarm ends it as a failure.
    alarm(20);
    ASSERT_EQ(mkfifo((colorDir_ / "Pipe.icm").c_str(), 0600), 0);
    Copy(kSrgbProfile, "sRGB.icm");
    UseColorDirectory();
  }
  void TearDown() override {
    alarm(0);
    DirectoryTest::TearDown();
  }
};

TEST_F(FifoProfile, EnumerationAndMenusSkipIt) {
  uint8_t buffer[4096];
  uint32_t size = sizeof buffer;
  uint32_t count = 0;
  ENUMTYPE filter{};
  filter.dwSize = sizeof filter;
  filter.dwVersion = ENUM_TYPE_VERSION;
  ASSERT_EQ(PvEnumColorProfiles(nullptr, &filter, buffer, &size, &count), 1);
  EXPECT_EQ(NamesOf(buffer, count), std::vector<std::string>{"sRGB.icm"});

  KuProfileSearchRecord record{};
  record.filterCount = 1;
  record.filters[0] = filter;
  const platform::WindowHandle control = platform::CreateListControl();
  EXPECT_EQ(KuIccAppendProfileMenu(control, &record), 0u);
  ASSERT_EQ(platform::ListControlCount(control), 1u);
  EXPECT_STREQ(platform::ListControlString(control, 0), "sRGB");
  platform::DestroyListControl(control);
}

TEST_F(FifoProfile, AsTheDefaultProfileItIsNoMonitorProfile) {
  StoreDefaultProfile((colorDir_ / "Pipe.icm").string());
  HPROFILE profile = nullptr;
  EXPECT_EQ(KuIccGetDefaultMonitorProfile(&profile), 2u);
  EXPECT_EQ(profile, nullptr);
  KoString name("old name");
  EXPECT_EQ(KuIccGetDefaultMonitorName(&name), 2u);
  EXPECT_STREQ(name.GetText(), "");
  // Opened for writing too, it is refused before anything waits or truncates.
  for (uint32_t mode : {0u, 1u, 2u}) {
    const std::string path = (colorDir_ / "Pipe.icm").string();
    PROFILE location{kKuProfileFile, const_cast<char*>(path.c_str()), static_cast<uint32_t>(path.size() + 1)};
    EXPECT_EQ(KuIccOpenProfile(&profile, &location, mode), 2u) << mode;
  }
}

}  // namespace
