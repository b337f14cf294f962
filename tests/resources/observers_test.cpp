/*
 * Compares two embedded observer tables with expected samples held here as flat vectors. Each
 * vector joins three functions of 32 samples, so sample i belongs to function i / 32. The tests
 * first check the vectors' own length, then the layout of each resource text, then its numbers,
 * using the helpers of text_scan.h to split and parse the lines.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "resources/embedded.h"
#include "text_scan.h"

namespace {

using resources_test::Concat;
using resources_test::Row;

constexpr uint32_t kObserver = 1024;

// x̄, ȳ, z̄ at 390..700 nm in 10 nm steps.
const std::vector<double> kCie1931 = Concat({
    {0.0061, 0.0143, 0.0435, 0.1344, 0.2839, 0.3483, 0.3362, 0.2908, 0.1954, 0.0956, 0.0320,
     0.0049, 0.0093, 0.0633, 0.1655, 0.2904, 0.4334, 0.5945, 0.7621, 0.9163, 1.0263, 1.0622,
     1.0026, 0.8544, 0.6424, 0.4479, 0.2835, 0.1649, 0.0874, 0.0468, 0.0227, 0.0228},
    {0.0001, 0.0004, 0.0012, 0.0040, 0.0116, 0.0230, 0.0380, 0.0600, 0.0910, 0.1390, 0.2080,
     0.3230, 0.5030, 0.7100, 0.8620, 0.9540, 0.9950, 0.9950, 0.9520, 0.8700, 0.7570, 0.6310,
     0.5030, 0.3810, 0.2650, 0.1750, 0.1070, 0.0610, 0.0320, 0.0170, 0.0082, 0.0081},
    Row(0,
        {0.0291, 0.0679, 0.2074, 0.6456, 1.3856, 1.7471, 1.7721, 1.6692, 1.2876, 0.8130, 0.4652, 0.2720,
         0.1582, 0.0782, 0.0422, 0.0203, 0.0087, 0.0039, 0.0021, 0.0017, 0.0011, 0.0008, 0.0003, 0.0002},
        8),
});

// Same layout as the table above: three runs of 32 values. The last run lists 17 values and Row
// adds 15 zeros.
const std::vector<double> kCie1964 = Concat({
    {0.0026, 0.0191, 0.0847, 0.2045, 0.3147, 0.3837, 0.3707, 0.3023, 0.1956, 0.0805, 0.0162,
     0.0038, 0.0375, 0.1177, 0.2365, 0.3768, 0.5298, 0.7052, 0.8787, 1.0142, 1.1185, 1.1240,
     1.0305, 0.8563, 0.6475, 0.4316, 0.2683, 0.1526, 0.0813, 0.0409, 0.0199, 0.0184},
    {0.0003, 0.0020, 0.0088, 0.0214, 0.0387, 0.0621, 0.0895, 0.1282, 0.1852, 0.2536, 0.3391,
     0.4608, 0.6067, 0.7618, 0.8752, 0.9620, 0.9918, 0.9973, 0.9556, 0.8689, 0.7774, 0.6583,
     0.5280, 0.3981, 0.2835, 0.1798, 0.1076, 0.0603, 0.0318, 0.0159, 0.0077, 0.0070},
    Row(0,
        {0.0112, 0.0860, 0.3894, 0.9725, 1.5535, 1.9673, 1.9948, 1.7454, 1.3176, 0.7721, 0.4153, 0.2185,
         0.1120, 0.0607, 0.0305, 0.0137, 0.0040},
        15),
});

struct Observer {
  const char* name;
  const std::vector<double>* samples;
};

const Observer kObservers[] = {{"CIE1931", &kCie1931}, {"CIE1964", &kCie1964}};

// A value dropped from or added to a list above would shift all samples after it, so the 3 * 32
// total is checked on its own.
TEST(ObserverResources, ExpectedTablesHave96Samples) {
  EXPECT_EQ(kCie1931.size(), 96u);
  EXPECT_EQ(kCie1964.size(), 96u);
}

// CIET, the name, then one number per line with four decimals.
TEST(ObserverResources, TextIsCietNameAndOneFourDecimalNumberPerLine) {
  for (const Observer& observer : kObservers) {
    SCOPED_TRACE(observer.name);
    const resources::Entry* entry = resources::Find(kObserver, observer.name);
    ASSERT_NE(entry, nullptr);
    const std::string text(entry->data);
    ASSERT_EQ(text.substr(0, 5), "CIET\n");
    const std::vector<std::string> lines = resources_test::Split(text, "\n");
    // Split gives no empty last piece, so the count is 98 with or without a final line break,
    // while a blank line in between would raise it.
    ASSERT_EQ(lines.size(), 2u + 96u);
    EXPECT_EQ(lines[1], observer.name);
    for (size_t i = 0; i < 96; ++i) {
      // "0.0061" passes; a sign, a space or a carriage return on the line fails.
      EXPECT_TRUE(resources_test::HasDecimals(lines[2 + i], 4)) << "sample " << i << ": '" << lines[2 + i] << "'";
    }
  }
}

TEST(ObserverResources, NumbersMatchTheStandardObservers) {
  for (const Observer& observer : kObservers) {
    SCOPED_TRACE(observer.name);
    const resources::Entry* entry = resources::Find(kObserver, observer.name);
    ASSERT_NE(entry, nullptr);
    const std::vector<std::string> lines = resources_test::Split(entry->data, "\n");
    ASSERT_EQ(lines.size(), 2u + observer.samples->size());
    for (size_t i = 0; i < observer.samples->size(); ++i) {
      const auto value = resources_test::Number(lines[2 + i]);
      ASSERT_TRUE(value.has_value()) << "sample " << i;
      // Exact equality is meant: both sides are the double nearest to the same short decimal. In a
      // failure, i = 40 is reported as function y, sample 8.
      EXPECT_EQ(*value, (*observer.samples)[i]) << "function " << "xyz"[i / 32] << ", sample " << i % 32;
    }
  }
}

}  // namespace
