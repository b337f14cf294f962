// The library's density filters as density, filters and report show them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tintex/tintex.h"

namespace cli {

struct FilterChannel {
  std::string title;
  std::string name;
};

struct FilterDescription {
  uint16_t index;
  std::string tag;  // four characters
  std::string name;
  std::vector<FilterChannel> channels;
};

// Four characters, the most significant byte first; unprintable bytes show as '?'.
std::string TagText(uint32_t tag);

// "T", "E", "M" or "A" (any case) for the built-in status, or the four-character tag of any
// registered filter; an unknown one throws UsageError.
const KaDensityFilter* FindFilter(const std::string& status);
FilterDescription DescribeFilter(const KaDensityFilter* filter, uint16_t index);
// In registration order.
std::vector<FilterDescription> FilterTable();
// The index of filter in the registry.
uint16_t FilterIndex(const KaDensityFilter* filter);

struct ChannelDensity {
  float reflectance;  // weighted mean of the samples
  float density;
};

std::vector<ChannelDensity> Densities(const KaDensityFilter* filter, const float* spectrum);

}  // namespace cli
