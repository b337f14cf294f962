/*
 * Checks the system queries: reported version, tick count, environment variables and lead bytes.
 * The version tests set TINTEX_WINDOWS_VERSION through ScopedEnv and read the result through
 * Reported. The test hook outranks that variable and is process-wide state, so it has to be
 * cleared again.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "platform/platform.h"
#include "platform/test_hooks.h"
#include "platform/test_support.h"

namespace {

using namespace platform;
using platform_test::ScopedEnv;

bool operator==(const OsVersion& a, const OsVersion& b) {
  return a.platformId == b.platformId && a.major == b.major && a.minor == b.minor;
}

// The 99s match no expected version, so a field the call leaves unset makes the comparison fail.
OsVersion Reported() {
  OsVersion version{99, 99, 99};
  EXPECT_TRUE(GetVersion(&version));
  return version;
}

constexpr OsVersion kDefault{kPlatformWin32NT, 4, 0};

TEST(Version, DefaultIsNt4) {
  ScopedEnv env("TINTEX_WINDOWS_VERSION", nullptr);
  EXPECT_TRUE(Reported() == kDefault);
  EXPECT_FALSE(GetVersion(nullptr));
}

TEST(Version, EnvironmentChoosesTheVersionOnEveryCall) {
  {
    // The parts are platform, major and minor: 1.4.10 gives kPlatformWin32Windows, 4 and 10. The
    // second setting must show up in the same process, so the value may not be cached.
    ScopedEnv env("TINTEX_WINDOWS_VERSION", "1.4.10");
    EXPECT_TRUE(Reported() == (OsVersion{kPlatformWin32Windows, 4, 10}));
  }
  ScopedEnv env("TINTEX_WINDOWS_VERSION", "2.5.0");
  EXPECT_TRUE(Reported() == (OsVersion{kPlatformWin32NT, 5, 0}));
}

class MalformedVersion : public ::testing::TestWithParam<const char*> {};

TEST_P(MalformedVersion, IsIgnored) {
  ScopedEnv env("TINTEX_WINDOWS_VERSION", GetParam());
  EXPECT_TRUE(Reported() == kDefault);
}

// Anything but three plain decimal numbers yields the default, including a number too large for 32
// bits.
INSTANTIATE_TEST_SUITE_P(Values, MalformedVersion,
                         ::testing::Values("", "2.5", "2.5.0.1", "a.b.c", "2..0", "2.5.0x", " 2.5.0",
                                           "-1.4.0", "99999999999.1.1", "2.5."));

TEST(Version, TestHookWinsOverTheEnvironment) {
  ScopedEnv env("TINTEX_WINDOWS_VERSION", "2.5.0");
  const OsVersion windows95{kPlatformWin32Windows, 4, 0};
  test::SetReportedVersion(&windows95);
  const OsVersion seen = Reported();
  // The hook is cleared before the checks so that later tests see the environment again.
  test::SetReportedVersion(nullptr);
  EXPECT_TRUE(seen == windows95);
  EXPECT_TRUE(Reported() == (OsVersion{kPlatformWin32NT, 5, 0}));
}

TEST(TickCount, CountsMillisecondsMonotonically) {
  const uint32_t start = GetTickCount();
  std::this_thread::sleep_for(std::chrono::milliseconds(30));
  const uint32_t elapsed = GetTickCount() - start;  // unsigned arithmetic survives a wrap
  EXPECT_GE(elapsed, 30u);
  // The upper bound is generous because a busy machine may oversleep.
  EXPECT_LT(elapsed, 10000u);
}

TEST(Environment, ReadsVariables) {
  ScopedEnv set("TINTEX_PLATFORM_TEST_VARIABLE", "value");
  EXPECT_STREQ(GetEnvironmentVariable("TINTEX_PLATFORM_TEST_VARIABLE"), "value");
  // Nested on the same variable; destruction in reverse order first restores "value", then the
  // state before the test.
  ScopedEnv unset("TINTEX_PLATFORM_TEST_VARIABLE", nullptr);
  EXPECT_EQ(GetEnvironmentVariable("TINTEX_PLATFORM_TEST_VARIABLE"), nullptr);
  EXPECT_EQ(GetEnvironmentVariable(nullptr), nullptr);
}

TEST(DoubleByte, NoByteLeadsADoubleByteCharacter) {
  for (int byte = 0; byte < 256; ++byte) EXPECT_FALSE(IsDBCSLeadByte(static_cast<uint8_t>(byte))) << byte;
}

}  // namespace
