/*
 * The tests write spectral records as text with KaGetSpectrumString, read text back with
 * KaSetSpectrumString, and compare texts, counts and whole records. Text calls the writer on a
 * guarded buffer, while SpectralRecord and Numbers build the inputs for the two directions. The
 * last test joins both by writing a record and reading its text into another. The fixture supplies
 * the context on which the d65XYZ check depends.
 */
#include <cmath>
#include <cstring>
#include <limits>
#include <string>

#include <gtest/gtest.h>

#include "colorimetry/colorimetry.h"
#include "colorimetry/context_fixture.h"

namespace {

constexpr int kN = kKaSpectrumSamples;

using SpectrumTextTest = ContextTest;

VuDerev SpectralRecord(float value) {
  VuDerev color;
  KaClear(&color);
  for (float& s : color.spectrum) s = value;
  return color;
}

// The count goes in as the capacity and comes back as the text length. The 16 extra bytes stay 'x'
// unless the writer runs past its capacity. With capacity 0 no NUL is written, so a length taken
// from the buffer would cover the guard bytes; the empty string is returned instead.
std::string Text(const VuDerev& color, uint16_t capacity, uint16_t* count) {
  std::string buffer(capacity + 16u, 'x');
  *count = capacity;
  KaGetSpectrumString(&color, buffer.data(), count);
  for (size_t i = capacity; i < buffer.size(); ++i)
    if (buffer[i] != 'x') ADD_FAILURE() << "written past the capacity " << capacity;
  return capacity == 0 ? std::string() : buffer.substr(0, std::strlen(buffer.c_str()));
}

// Samples have at most seven decimals, rounded, and the point stays when no decimals are left. A
// tiny negative value rounds to zero but keeps its sign. Values that cannot be shown, such as 3e9
// or NaN, become four question marks and still hold their place among the tabs.
TEST_F(SpectrumTextTest, SamplesLoseTheirTrailingZeros) {
  const struct {
    float sample;
    const char* text;
  } cases[] = {{1.0f, "1."}, {0.25f, "0.25"}, {0.0f, "0."}, {-0.5f, "-0.5"}, {0.12345678f, "0.1234568"},
               {123456.0f, "123456."}, {-1e-9f, "-0."}, {3e9f, "????"},
               {std::numeric_limits<float>::quiet_NaN(), "????"}};
  for (const auto& c : cases) {
    const VuDerev color = SpectralRecord(c.sample);
    uint16_t count = 0;
    const std::string text = Text(color, 1000, &count);
    const std::string item = c.text;
    std::string expected = item;
    for (int i = 1; i < kN; ++i) expected += "\t" + item;
    EXPECT_EQ(text, expected);
    EXPECT_EQ(count, expected.size());
  }
}

// In the Lab space the 32 samples are not taken as a spectrum, although they still hold 0.5. The
// length is then 32 * 4 + 31 tabs = 159.
TEST_F(SpectrumTextTest, InvalidRecordReadsQuestionMarks) {
  VuDerev color = SpectralRecord(0.5f);
  color.colorSpace = kKaSpaceLab;
  uint16_t count = 0;
  const std::string text = Text(color, 1000, &count);
  EXPECT_EQ(count, 159);
  std::string expected = "????";
  for (int i = 1; i < kN; ++i) expected += "\t????";
  EXPECT_EQ(text, expected);
  color.colorSpace = kKaSpaceSpectralExternal;
  Text(color, 1000, &count);
  EXPECT_EQ(count, 3 * kN + kN - 1);  // 32 times "0.5" and the tabs
}

// An item or a tab is written only if the NUL still fits after it. Three items with their tabs
// take 9 characters, so capacity 10 holds them; the fourth item needs 9 + 2 + 1 = 12, so capacity
// 11 gives the same text.
TEST_F(SpectrumTextTest, OnlyWholeItemsThatFit) {
  const VuDerev ones = SpectralRecord(1.0f);
  const struct {
    uint16_t capacity;
    const char* text;
  } cases[] = {
      {10, "1.\t1.\t1.\t"}, {11, "1.\t1.\t1.\t"}, {12, "1.\t1.\t1.\t1."}, {3, "1."}, {4, "1.\t"},
      {2, ""},              {1, ""},
  };
  for (const auto& c : cases) {
    uint16_t count = 0;
    EXPECT_EQ(Text(ones, c.capacity, &count), c.text) << c.capacity;
    EXPECT_EQ(count, std::strlen(c.text)) << c.capacity;
  }
}

// Every capacity keeps the text and its NUL inside the buffer.
TEST_F(SpectrumTextTest, NeverWritesPastTheCapacity) {
  VuDerev color = SpectralRecord(0.0f);
  // Long and short items alternate, so the growing capacity cuts the text at many different places
  // within and between them.
  for (int i = 0; i < kN; ++i) color.spectrum[i] = i % 3 == 0 ? -1234.5678f : 0.001f * i;
  for (uint16_t capacity = 0; capacity < 400; ++capacity) {
    uint16_t count = 0;
    const std::string text = Text(color, capacity, &count);
    EXPECT_EQ(count, text.size());
    if (capacity > 0) {
      EXPECT_LT(count, capacity);
    }
  }
}

TEST_F(SpectrumTextTest, ZeroCapacityWritesNothing) {
  const VuDerev ones = SpectralRecord(1.0f);
  char buffer = 'x';
  uint16_t count = 0;
  KaGetSpectrumString(&ones, &buffer, &count);
  EXPECT_EQ(buffer, 'x');
  EXPECT_EQ(count, 0);
}

std::string Numbers(int count, const char* separator = "\t") {
  std::string text;
  for (int i = 0; i < count; ++i) text += (i ? separator : "") + std::to_string(i) + ".25";
  return text;
}

TEST_F(SpectrumTextTest, ReadsThirtyTwoNumbers) {
  const std::string forms[] = {Numbers(32), Numbers(32, " "), "\n " + Numbers(32, " \r\n\t") + "\t",
                               Numbers(32) + "\tand then anything"};
  for (const std::string& text : forms) {
    VuDerev color = SpectralRecord(0.0f);
    color.colorSpace = kKaSpaceLab;
    const char* end = KaSetSpectrumString(&color, text.c_str());
    ASSERT_NE(end, nullptr) << text;
    // The returned pointer stands just after the fifth character of the last number, so whatever
    // follows, even a tab, is left to the caller.
    EXPECT_EQ(static_cast<size_t>(end - text.c_str()), text.find("31.25") + 5);
    EXPECT_EQ(color.colorSpace, kKaSpaceSpectrum);
    for (int i = 0; i < kN; ++i) EXPECT_EQ(color.spectrum[i], i + 0.25f);
    float xyz[3];
    KaSpectrumToXYZ(xyz, color.spectrum);
    EXPECT_FLOAT_EQ(color.d65XYZ[1], xyz[1]);  // on D65 the reference white is the context white
  }
}

TEST_F(SpectrumTextTest, MalformedTextLeavesTheRecord) {
  // The first "7.25" in the text is the eighth number, so the replacement leaves "17.25" and
  // "27.25" alone.
  std::string comma = Numbers(32);
  comma.replace(comma.find("7.25"), 4, "7,25");
  const std::string rejected[] = {
      Numbers(31), Numbers(31) + "\t", "", comma, Numbers(10) + "\t+1\t" + Numbers(21),
      Numbers(10) + "\t// c\n" + Numbers(22), Numbers(32, ",")};
  // The texts with "+1" and with the comment hold 32 numbers in all, so it is the sign or the
  // comment that gets them refused, not the count.
  for (const std::string& text : rejected) {
    VuDerev color = SpectralRecord(0.75f);
    const VuDerev before = color;
    EXPECT_EQ(KaSetSpectrumString(&color, text.c_str()), nullptr) << text;
    EXPECT_EQ(std::memcmp(&before, &color, sizeof color), 0);
  }
}

TEST_F(SpectrumTextTest, TextRoundTrip) {
  VuDerev color = SpectralRecord(0.0f);
  for (int i = 0; i < kN; ++i) color.spectrum[i] = std::fmod(0.037f * i * i, 1.0f);
  uint16_t count = 0;
  // Each value below 1 takes at most 9 characters, so 32 * 9 + 31 tabs + the NUL = 320 fits in 600
  // and nothing is cut.
  const std::string text = Text(color, 600, &count);
  VuDerev back = SpectralRecord(0.0f);
  ASSERT_NE(KaSetSpectrumString(&back, text.c_str()), nullptr);
  for (int i = 0; i < kN; ++i) EXPECT_NEAR(back.spectrum[i], color.spectrum[i], 1e-7);  // seven decimals and a float
}

}  // namespace
