/*
 * Checks the embedded density filter texts against expected tables. Elements fetches a text by tag
 * and splits it at double blanks; SegmentNumbers then splits a quoted segment at single blanks.
 * One test checks the layout, a nine-element head and four channel blocks of eleven, and another
 * compares the weights. The weight test indexes the expected rows without checking their length,
 * which a separate test does.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "resources/embedded.h"
#include "text_scan.h"

namespace {

using resources_test::Row;

constexpr uint32_t kDensityFilter = 1029;

// Channel weights at 390..700 nm.
const std::vector<double> kCyanA =
    Row(21, {0.0037, 0.4345, 1.0000, 0.7430, 0.4018, 0.1932, 0.0794, 0.0356, 0.0146, 0.0060, 0.0039});
// The counts given to Row and the listed weights add up to 32: 17 + 15 here, and 11 + 10 + 11 for
// kMagentaA.
const std::vector<double> kCyanET = Row(17, {0.0001, 0.0006, 0.0045, 0.2999, 1.0000, 0.8492, 0.5495, 0.2500,
                                             0.1000, 0.0500, 0.0150, 0.0050, 0.0030, 0.0015, 0.0006});
const std::vector<double> kCyanM =
    Row(23, {0.0013, 0.3013, 1.0000, 0.7925, 0.3784, 0.1786, 0.0750, 0.0310, 0.0205});
const std::vector<double> kMagentaA =
    Row(11, {0.0004, 0.0664, 0.6053, 1.0000, 0.8054, 0.4406, 0.1663, 0.0406, 0.0058, 0.0004}, 11);
const std::vector<double> kMagentaET = Row(9,
                                           {0.0100, 0.0500, 0.2999, 0.6808, 0.9204, 1.0000, 0.8790, 0.6607,
                                            0.4198, 0.2198, 0.0899, 0.0250, 0.0070, 0.0009, 0.0001},
                                           8);
const std::vector<double> kMagentaM = Row(8,
                                          {0.0001, 0.0016, 0.0143, 0.0637, 0.1871, 0.4227, 0.7447, 1.0000,
                                           0.9886, 0.6577, 0.2871, 0.0822, 0.0149, 0.0017, 0.0001},
                                          9);
const std::vector<double> kYellowA = Row(3, {0.0400, 0.6592, 1.0000, 0.8166, 0.4169, 0.1096, 0.0097, 0.0004}, 21);
const std::vector<double> kYellowE = Row(
    0, {0.0298, 0.1300, 0.2999, 0.5998, 0.8204, 1.0000, 0.9099, 0.7603, 0.4699, 0.1799, 0.0600, 0.0080, 0.0005, 0.0001},
    18);
const std::vector<double> kYellowM =
    Row(2, {0.0013, 0.1291, 0.4285, 0.7430, 1.0000, 0.9016, 0.5534, 0.2203, 0.0553, 0.0098, 0.0007}, 19);
const std::vector<double> kYellowT = Row(0,
                                         {0.0194, 0.0600, 0.1698, 0.3999, 0.5998, 0.8204, 0.9397, 1.0000, 0.9705,
                                          0.8492, 0.6501, 0.3999, 0.1799, 0.0500, 0.0020, 0.0004},
                                         16);
// Written out in full. With 32 samples over 390..700 nm the step is 10 nm, so the peak at index 18
// lies at 570 nm.
const std::vector<double> kVisual = {0.0000, 0.0001, 0.0002, 0.0008, 0.0028, 0.0065, 0.0123, 0.0222,
                                     0.0382, 0.0658, 0.1099, 0.1888, 0.3258, 0.5035, 0.6683, 0.8035,
                                     0.9057, 0.9750, 1.0000, 0.9750, 0.9036, 0.7980, 0.6714, 0.5383,
                                     0.3917, 0.2710, 0.1730, 0.1030, 0.0561, 0.0309, 0.0154, 0.0165};

// The rows are pointers because several filters share a table. Their order is the order of the
// channel blocks in the text, so the channel number indexes both.
struct Filter {
  const char* tag;
  char status;
  std::vector<const std::vector<double>*> rows;  // cyan, magenta, yellow, visual
};

// T and E differ only in yellow, and all four filters share the visual row.
const Filter kFilters[] = {
    {"DFST", 'T', {&kCyanET, &kMagentaET, &kYellowT, &kVisual}},
    {"DFSM", 'M', {&kCyanM, &kMagentaM, &kYellowM, &kVisual}},
    {"DFSE", 'E', {&kCyanET, &kMagentaET, &kYellowE, &kVisual}},
    {"DFSA", 'A', {&kCyanA, &kMagentaA, &kYellowA, &kVisual}},
};

// The leading DNRS and four keyword-value pairs. With four blocks of 11 a whole text has 9 + 44 =
// 53 elements.
constexpr size_t kHeadElements = 9;
constexpr size_t kBlockElements = 11;  // channel_data, four segments, three keyword-value pairs

std::string Quoted(const std::string& text) { return "\"" + text + "\""; }

// The elements of a filter text: it is one line whose elements are separated by two blanks.
std::vector<std::string> Elements(const char* tag) {
  const resources::Entry* entry = resources::Find(kDensityFilter, tag);
  // An unknown tag gives an empty list, which the callers' size assertion turns into a failure
  // before anything is indexed.
  return entry != nullptr ? resources_test::Split(entry->data, "  ") : std::vector<std::string>{};
}

// The eight numbers of a quoted segment written as "n n n n n n n n ".
std::vector<std::string> SegmentNumbers(const std::string& segment) {
  // Three characters are the least that leave something between the quotes; without this check
  // back() below could be called on an empty string.
  if (segment.size() < 3 || segment.front() != '"' || segment.back() != '"') return {};
  const std::string inner = segment.substr(1, segment.size() - 2);
  // The blank before the closing quote is part of the format, so a segment without it counts as
  // malformed and yields no numbers.
  if (inner.back() != ' ') return {};
  return resources_test::Split(inner, " ");
}

TEST(FilterResources, ExpectedRowsHave32Weights) {
  for (const Filter& filter : kFilters) {
    for (const std::vector<double>* row : filter.rows) EXPECT_EQ(row->size(), 32u) << filter.tag;
  }
}

TEST(FilterResources, TextIsOneLineWithHeadAndFourChannelBlocks) {
  for (const Filter& filter : kFilters) {
    SCOPED_TRACE(filter.tag);
    const resources::Entry* entry = resources::Find(kDensityFilter, filter.tag);
    ASSERT_NE(entry, nullptr);
    const std::string text(entry->data);
    EXPECT_EQ(text.find_first_of("\r\n\t"), std::string::npos);
    // Three blanks in a row would make the split at double blanks ambiguous.
    EXPECT_EQ(text.find("   "), std::string::npos);

    const std::vector<std::string> elements = Elements(filter.tag);
    // Must stop the test on failure, since the iterators below rely on this count.
    ASSERT_EQ(elements.size(), kHeadElements + 4 * kBlockElements);
    const std::string status(1, filter.status);
    const std::vector<std::string> head = {"DNRS",           "tag", Quoted(filter.tag), "name", Quoted("Status " + status),
                                           "filter_channels", Quoted("4"), "filter_items", Quoted("32")};
    EXPECT_EQ(std::vector<std::string>(elements.begin(), elements.begin() + kHeadElements), head);

    // Only the first channel's title carries the status, as in "Status T C"; the others are single
    // letters.
    const std::string titles[] = {"Status " + status + " C", "M", "Y", "K"};
    const std::string names[] = {"Cyan", "Magenta", "Yellow", "Visual"};
    for (size_t k = 0; k < 4; ++k) {
      SCOPED_TRACE("channel " + std::to_string(k));
      // Channel 2 starts at element 9 + 2 * 11 = 31.
      const auto block = elements.begin() + static_cast<long>(kHeadElements + k * kBlockElements);
      EXPECT_EQ(block[0], "channel_data");
      for (size_t s = 1; s <= 4; ++s) {
        const std::vector<std::string> numbers = SegmentNumbers(block[s]);
        ASSERT_EQ(numbers.size(), 8u) << "segment '" << block[s] << "'";
        for (const std::string& number : numbers) {
          EXPECT_TRUE(resources_test::HasDecimals(number, 4)) << "'" << number << "'";
        }
      }
      // Elements 5 to 10 of the block, the three keyword-value pairs after the segments.
      const std::vector<std::string> tail(block + 5, block + static_cast<long>(kBlockElements));
      const std::vector<std::string> expected = {"channel_title",  Quoted(titles[k]), "channel_format",
                                                 Quoted("#0.00"), "channel_name",    Quoted(names[k])};
      EXPECT_EQ(tail, expected);
    }
  }
}

TEST(FilterResources, WeightsMatchTheStatusResponses) {
  for (const Filter& filter : kFilters) {
    SCOPED_TRACE(filter.tag);
    const std::vector<std::string> elements = Elements(filter.tag);
    ASSERT_EQ(elements.size(), kHeadElements + 4 * kBlockElements);
    for (size_t k = 0; k < 4; ++k) {
      std::vector<double> weights;
      for (size_t s = 1; s <= 4; ++s) {
        for (const std::string& number : SegmentNumbers(elements[kHeadElements + k * kBlockElements + s])) {
          // A number that cannot be read becomes -1, which equals no expected weight and keeps the
          // later samples in position.
          weights.push_back(resources_test::Number(number).value_or(-1.0));
        }
      }
      // A malformed segment contributes nothing, so the count is checked before indexing.
      ASSERT_EQ(weights.size(), 32u) << "channel " << k;
      for (size_t i = 0; i < 32; ++i) {
        // Exact comparison is intended: the decimal text has to parse to the same double as the
        // literal in the table.
        EXPECT_EQ(weights[i], (*filter.rows[k])[i]) << "channel " << k << ", sample " << i;
      }
    }
  }
}

}  // namespace
