// The words the profile transforms take: Lab in the ICC version 2 encoding
// with its exact constants and truncations, and separation values.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

#include "separation/separation.h"

namespace {

TEST(ColorWords, LabBecomesWordsWithTheConstantsAndTruncations) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  struct Case {
    float lab[3];
    uint16_t words[3];
  } cases[] = {
      {{0, 0, 0}, {0, 0x8000, 0x8000}},
      {{100, -128, 127.99609375f}, {65280, 0, 0xFFFF}},
      {{100.5f, -200, 200}, {0xFF00, 0, 0xFFFF}},
      {{50, -127.5f, 127.99f}, {32640, 128, 65533}},
      {{1, 0.00390625f, -0.001f}, {652, 0x8001, 0x7FFF}},
      {{99.99f, 127.99609375f, 127.9961f}, {65273, 0xFFFF, 0xFFFF}},
      // Below the word's range a word is 0 rather than wrapping to white.
      {{-0.5f, -128.0f, -127.999f}, {0, 0, 0}},
      {{nan, nan, nan}, {0, 0, 0}},
  };
  for (const Case& c : cases) {
    uint16_t words[3];
    KaLabToWords(c.lab, words);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(words[i], c.words[i]) << c.lab[0] << " " << c.lab[1] << " " << c.lab[2];
  }
}

TEST(ColorWords, WordsBecomeLab) {
  struct Case {
    uint16_t words[3];
    float lab[3];
  } cases[] = {
      {{0, 0, 0}, {0, -128, -128}},
      {{65280, 0x8000, 0xFFFF}, {100, 0, 127.99609375f}},
      {{0xFFFF, 1, 0x7FFF}, {static_cast<float>(0xFFFF * 100 * 1.5318627450980392e-05), -127.99609375f, -0.00390625f}},
      {{32640, 0x8080, 0x7F80}, {50, 0.5f, -0.5f}},
  };
  for (const Case& c : cases) {
    float lab[3];
    KaWordsToLab(c.words, lab);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(lab[i], c.lab[i]) << c.words[0] << " " << i;
  }
}

// Only the high byte of each word counts.
TEST(ColorWords, SeparationValuesOfWordsAndBytes) {
  COLOR color;
  KuSetColorWord(&color, 0, 0x8000);
  KuSetColorWord(&color, 1, 0x0000);
  KuSetColorWord(&color, 2, 0xFFFF);
  KuSetColorWord(&color, 3, 0x00FF);
  float cmyk[4];
  KaSeparationOfColor(kKaSepTypeCMYK, color, cmyk);
  EXPECT_EQ(cmyk[0], static_cast<float>(128 * 0.00392156862745098));
  EXPECT_EQ(cmyk[1], 0.0f);
  EXPECT_EQ(cmyk[2], 1.0f);
  EXPECT_EQ(cmyk[3], 0.0f);

  float rgb[4] = {7, 7, 7, 7};
  KaSeparationOfColor(kKaSepTypeRGB, color, rgb);
  EXPECT_EQ(rgb[2], 1.0f);
  EXPECT_EQ(rgb[3], 7.0f);

  const uint8_t bytes[8] = {0, 1, 128, 254, 255, 51, 9, 9};
  std::memcpy(&color, bytes, 8);
  float six[7] = {7, 7, 7, 7, 7, 7, 7};
  KaSeparationOfColor(kKaSepTypeMCH6, color, six);
  for (int k = 0; k < 6; ++k) EXPECT_EQ(six[k], static_cast<float>(bytes[k] * 0.00392156862745098)) << k;
  EXPECT_EQ(six[6], 7.0f);

  float other[4] = {7, 7, 7, 7};
  KaSeparationOfColor(0x47524159u, color, other);
  EXPECT_EQ(other[0], 7.0f);
  EXPECT_EQ(KaSeparationChannels(0x47524159u), 0);
}

TEST(ColorWords, SeparationValuesBecomeWordsAndBytes) {
  const float cmyk[4] = {1.0f, 0.5f, 0.0f, 0.99999f};
  const COLOR words = KaColorOfSeparation(kKaSepTypeCMYK, cmyk);
  EXPECT_EQ(KuGetColorWord(&words, 0), 65535);
  EXPECT_EQ(KuGetColorWord(&words, 1), 32767);  // trunc(32767.5)
  EXPECT_EQ(KuGetColorWord(&words, 2), 0);
  EXPECT_EQ(KuGetColorWord(&words, 3), 65534);

  const float outside[3] = {1.5f, -0.25f, std::numeric_limits<float>::quiet_NaN()};
  const COLOR clamped = KaColorOfSeparation(kKaSepTypeRGB, outside);
  EXPECT_EQ(KuGetColorWord(&clamped, 0), 0xFFFF);
  EXPECT_EQ(KuGetColorWord(&clamped, 1), 0);
  EXPECT_EQ(KuGetColorWord(&clamped, 2), 0);
  EXPECT_EQ(KuGetColorWord(&clamped, 3), 0);

  // 1.0 gives 255 (255 + 0.5 truncated), 0.99 gives 252, 1.01 is capped.
  const float six[6] = {1.0f, 0.99f, 1.01f, 0.0f, -0.5f, 0.5f};
  const COLOR bytes = KaColorOfSeparation(kKaSepTypeMCH6, six);
  const uint8_t expected[8] = {255, 252, 255, 0, 0, 128, 0, 0};
  for (int k = 0; k < 8; ++k) EXPECT_EQ(KuGetColorByte(&bytes, k), expected[k]) << k;
}

}  // namespace
