/*
 * Looks up the library's density filters and turns their details into strings and vectors the
 * commands can print. FindFilter and TagText are opposite directions of one packing, four
 * characters in a 32-bit tag. A filter pointer from FindFilter goes to FilterIndex, DescribeFilter
 * and Densities; FilterTable walks the whole registry instead.
 */
#include "density_filters.h"

#include <cctype>

#include "tintex/cli.h"

namespace cli {

namespace {

// Building a std::string from a null pointer is undefined, so a missing title or name becomes
// empty text.
std::string Text(const char* text) { return text == nullptr ? std::string() : std::string(text); }

}  // namespace

std::string TagText(uint32_t tag) {
  std::string text;
  // Takes the bytes from the top down: 0x44465354 gives D, F, S, T.
  for (int shift = 24; shift >= 0; shift -= 8) {
    const unsigned char c = static_cast<unsigned char>(tag >> shift);
    text += std::isprint(c) ? static_cast<char>(c) : '?';
  }
  return text;
}

const KaDensityFilter* FindFilter(const std::string& status) {
  // One letter is raised to upper case and completed, so "t" becomes "DFST". Longer text is used
  // as typed, and its case matters.
  const std::string tag =
      status.size() == 1 ? "DFS" + std::string(1, static_cast<char>(std::toupper(static_cast<unsigned char>(status[0]))))
                         : status;
  const KaDensityFilter* filter = nullptr;
  // Text of another length cannot be packed into a tag and goes straight to the error.
  if (tag.size() == 4) {
    uint32_t code = 0;
    for (const char c : tag) code = code << 8 | static_cast<unsigned char>(c);
    filter = KaDensityFindFilterByTag(code);
  }
  if (filter == nullptr)
    throw UsageError{"unknown density filter '" + status + "' (T, E, M, A or a four-character tag; see tintex filters)"};
  return filter;
}

FilterDescription DescribeFilter(const KaDensityFilter* filter, uint16_t index) {
  KaDensityContextInfo info{};
  info.size = sizeof info;
  FilterDescription description{index, "", "", {}};
  // On failure the description keeps its index, with empty texts and no channels.
  if (KaDensityGetContextInfo(filter, &info) == 0) return description;
  description.tag = TagText(info.tag);
  description.name = Text(info.name);
  // No more than eight channels are read, whatever count the library reports.
  for (uint16_t channel = 0; channel < info.channelCount && channel < 8; ++channel)
    description.channels.push_back({Text(info.channelTitles[channel]), Text(info.channelNames[channel])});
  return description;
}

std::vector<FilterDescription> FilterTable() {
  std::vector<FilterDescription> table;
  const uint16_t count = KaDensityGetFilterCount();
  for (uint16_t index = 0; index < count; ++index) table.push_back(DescribeFilter(KaDensityGetFilter(index), index));
  return table;
}

// Compares pointers, not tags. An unregistered filter yields the filter count, which is no valid
// index.
uint16_t FilterIndex(const KaDensityFilter* filter) {
  const uint16_t count = KaDensityGetFilterCount();
  for (uint16_t index = 0; index < count; ++index)
    if (KaDensityGetFilter(index) == filter) return index;
  return count;
}

std::vector<ChannelDensity> Densities(const KaDensityFilter* filter, const float* spectrum) {
  std::vector<ChannelDensity> densities;
  // All counted channels are included, without the limit of eight that DescribeFilter applies.
  const uint16_t count = KaDensityCountChannels(filter);
  for (uint16_t channel = 0; channel < count; ++channel) {
    const float reflectance = KaDensityGetReflectance(filter, spectrum, channel);
    densities.push_back({reflectance, KaDensityReflectanceToDensity(reflectance)});
  }
  return densities;
}

}  // namespace cli
