/*
 * Checks two encodings of XYZ in three 16-bit words: MacXYZ, which scales XYZ itself, and MRGB,
 * which stores linear RGB reached through a matrix. Both clamp to 0..65535 on encoding, so a value
 * outside that range does not survive a round trip.
 */
#include <gtest/gtest.h>

#include <array>

#include "models/monitor.h"
#include "tintex/tintex.h"

namespace {

using Words = std::array<uint16_t, 3>;

struct MacCase {
  std::array<float, 3> xyz;
  Words mac;
};

class MacXYZ : public ::testing::TestWithParam<MacCase> {};

// A word is the value * 32768 / 100, truncated and then held to 0..65535. 199.99 gives 65532.7 and
// so 65532, while 200 would give 65536 and is held at 65535.
TEST_P(MacXYZ, IsTruncatedAndClamped) {
  Words mac{};
  KaXYZToMacXYZ(GetParam().xyz.data(), mac.data());
  EXPECT_EQ(mac, GetParam().mac);
}

INSTANTIATE_TEST_SUITE_P(Encodings, MacXYZ,
                         ::testing::Values(MacCase{{100.0f, 50.0f, -1.0f}, {32768, 16384, 0}},
                                           MacCase{{250.0f, 0.0f, 0.0f}, {65535, 0, 0}},
                                           // 3.27 and 32767.67 truncate toward zero
                                           MacCase{{0.01f, 99.999f, 199.99f}, {3, 32767, 65532}},
                                           MacCase{{-0.001f, 199.998f, 200.0f}, {0, 65535, 65535}}));

TEST(MacXYZ, WordsDecodeOnTheHundredScale) {
  const uint16_t mac[3] = {32768, 16384, 65535};
  float xyz[3];
  KaMacXYZToXYZ(mac, xyz);
  EXPECT_EQ(xyz[0], 100.0f);
  EXPECT_EQ(xyz[1], 50.0f);
  // The largest word decodes to just under 200, the upper end of what this encoding can hold.
  EXPECT_EQ(xyz[2], 65535 * 100.0f / 32768);
}

TEST(MRGBWords, Linear255sAreTheLibraryD65White) {
  // Words carry 256 steps for each unit of linear RGB, so 255 is stored as 65280.
  const uint16_t words[3] = {255 * 256, 255 * 256, 255 * 256};
  float xyz[3];
  KaMRGB16ToXYZ(words, xyz);
  EXPECT_FLOAT_EQ(xyz[0], 95.02414312566461f);
  EXPECT_FLOAT_EQ(xyz[1], 100.0f);
  EXPECT_FLOAT_EQ(xyz[2], 108.73967061717137f);
}

TEST(MRGBWords, TheTwoMatricesAreInverses) {
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) {
      double sum = 0;
      // Row i of one matrix times column j of the other gives entry (i, j) of the product, which
      // must be the identity.
      for (int k = 0; k < 3; ++k) sum += kMRGBFromXYZ[3 * i + k] * kXYZFromMRGB[3 * k + j];
      EXPECT_NEAR(sum, i == j ? 1.0 : 0.0, 1e-12);
    }
  }
}

TEST(MRGBWords, EncodeIsClampedAndSurvivesARoundTrip) {
  Words words{};
  const float below[3] = {-5.0f, -5.0f, -5.0f};
  KaXYZToMRGB16(below, words.data());
  EXPECT_EQ(words, (Words{0, 0, 0}));
  const float bright[3] = {500.0f, 500.0f, 500.0f};
  KaXYZToMRGB16(bright, words.data());
  EXPECT_EQ(words, (Words{65535, 65535, 65535}));

  for (const Words& original : {Words{256, 12800, 40000}, Words{65280, 1000, 30000}}) {
    float xyz[3];
    KaMRGB16ToXYZ(original.data(), xyz);
    KaXYZToMRGB16(xyz, words.data());
    // Encoding yields whole words, so float error in the matrices may shift a result by one.
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(words[i], original[i], 1) << i;
  }
}

}  // namespace
