/*
 * Checks the embedded illuminant texts for layout and values, then combines them with the observer
 * texts to confirm the white points they imply. Both kinds are split into lines, and Numbers
 * converts what follows the two heading lines. WhiteOf weights the observer curves by the
 * illuminant's power. Failed lookups and unreadable numbers become NAN or empty lists, which the
 * checks reject.
 */
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "resources/embedded.h"
#include "text_scan.h"

namespace {

constexpr uint32_t kIlluminant = 1026;
constexpr uint32_t kObserver = 1024;

struct Illuminant {
  const char* tag;
  const char* name;
  std::vector<double> samples;  // 390..700 nm, as written
};

const Illuminant kIlluminants[] = {
    {"D65",
     "D65 - Proofing Illuminant",
     {57.58, 80.33, 90.64,  92.35,  89.80,  104.11, 115.59, 117.34, 115.36, 114.90, 109.77,
      109.09, 107.62, 105.53, 106.92, 104.78, 103.59, 100.05, 96.72,  94.97,  89.74,  89.79,
      89.41, 87.39, 83.89, 83.19, 80.51, 80.45, 81.52, 77.71, 71.03, 71.72}},
    {"D50",
     "D50 - Proofing Illuminant",
     {31.63, 47.78, 56.05,  59.32,  60.22,  74.25,  86.12, 90.29, 91.74, 94.25, 92.83,
      95.36, 96.57, 97.69,  101.31, 101.12, 101.84, 100.01, 98.17, 98.10, 94.70, 97.36,
      99.05, 98.66, 96.53, 98.07, 96.38, 98.48, 101.92, 98.15, 89.38, 91.24}},
};

// Lines of an illuminant text: "CIEI", the quoted name, 32 numbers.
std::vector<std::string> IlluminantLines(const char* tag) {
  const resources::Entry* entry = resources::Find(kIlluminant, tag);
  return entry != nullptr ? resources_test::Split(entry->data, "\n") : std::vector<std::string>{};
}

// Converts the lines from index first onward. NAN stands in for an unreadable line, so positions
// are kept and any comparison with it fails.
std::vector<double> Numbers(const std::vector<std::string>& lines, size_t first) {
  std::vector<double> values;
  for (size_t i = first; i < lines.size(); ++i) values.push_back(resources_test::Number(lines[i]).value_or(NAN));
  return values;
}

TEST(IlluminantResources, TextIsCieiQuotedNameAndOneTwoDecimalNumberPerLine) {
  for (const Illuminant& illuminant : kIlluminants) {
    SCOPED_TRACE(illuminant.tag);
    const resources::Entry* entry = resources::Find(kIlluminant, illuminant.tag);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(std::string(entry->data).substr(0, 5), "CIEI\n");
    const std::vector<std::string> lines = IlluminantLines(illuminant.tag);
    // Two heading lines and 32 samples; the loops below depend on the count.
    ASSERT_EQ(lines.size(), 2u + 32u);
    EXPECT_EQ(lines[1], std::string("\"") + illuminant.name + "\"");
    for (size_t i = 2; i < lines.size(); ++i) {
      EXPECT_TRUE(resources_test::HasDecimals(lines[i], 2)) << "line " << i << ": '" << lines[i] << "'";
    }
  }
}

TEST(IlluminantResources, NumbersMatchTheProofingIlluminants) {
  for (const Illuminant& illuminant : kIlluminants) {
    SCOPED_TRACE(illuminant.tag);
    ASSERT_EQ(illuminant.samples.size(), 32u);
    const std::vector<double> values = Numbers(IlluminantLines(illuminant.tag), 2);
    ASSERT_EQ(values.size(), 32u);
    // Compared exactly, since the table repeats the decimals of the text.
    for (size_t i = 0; i < 32; ++i) EXPECT_EQ(values[i], illuminant.samples[i]) << "sample " << i;
  }
}

struct White {
  double x, z;
};

// The white point the observer and illuminant resources give together
// (Y scaled to 100).
White WhiteOf(const char* observer, const char* illuminant) {
  const resources::Entry* entry = resources::Find(kObserver, observer);
  if (entry == nullptr) return {NAN, NAN};
  const std::vector<double> cmf = Numbers(resources_test::Split(entry->data, "\n"), 2);
  const std::vector<double> power = Numbers(IlluminantLines(illuminant), 2);
  // An observer holds three curves of 32 samples one after another, 96 numbers in all. Any other
  // count would make the sums below read past the end.
  if (cmf.size() != 96 || power.size() != 32) return {NAN, NAN};
  double x = 0, y = 0, z = 0;
  for (size_t i = 0; i < 32; ++i) {
    // Sample i of the three curves sits at i, 32 + i and 64 + i, so the last z sample is number
    // 95.
    x += cmf[i] * power[i];
    y += cmf[32 + i] * power[i];
    z += cmf[64 + i] * power[i];
  }
  // Dividing by y cancels the overall scale of the illuminant, so only the shape of its curve
  // matters.
  return {100 * x / y, 100 * z / y};
}

TEST(IlluminantResources, D65WithThe2DegreeObserverGivesTheLibrarysWhite) {
  const White white = WhiteOf("CIE1931", "D65");
  // The tolerance is tight enough to notice a change of one hundredth in most samples.
  EXPECT_NEAR(white.x, 95.02414, 1e-4);
  EXPECT_NEAR(white.z, 108.73967, 1e-4);
}

TEST(IlluminantResources, D50IsNearTheD50ConstantsOnlyWithThe2DegreeObserver) {
  const White narrow = WhiteOf("CIE1931", "D50");
  EXPECT_LT(std::abs(narrow.x - 96.422), 0.2);
  EXPECT_LT(std::abs(narrow.z - 82.521), 0.2);
  // The small offset is pinned down too: x comes out near 96.412 and z near 82.411.
  EXPECT_NEAR(narrow.x - 96.422, -0.01, 0.005);
  EXPECT_NEAR(narrow.z - 82.521, -0.11, 0.01);

  const White wide = WhiteOf("CIE1964", "D50");
  // The wide observer misses the 0.2 limit used above on both axes, with x near 96.74 and z near
  // 81.42. This tells the two observers apart.
  EXPECT_NEAR(wide.x - 96.422, 0.32, 0.01);
  EXPECT_NEAR(wide.z - 82.521, -1.1, 0.05);
}

}  // namespace
