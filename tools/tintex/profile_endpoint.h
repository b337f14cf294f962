// The colour encodings of the profile API's COLOR in each space's natural units, and the
// ends of a colour transform: a profile file or one of the library's identity spaces.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "profile_support.h"

namespace cli {

// One channel of a COLOR: word = round((value + offset) * scale).
struct Channel {
  char name;
  double scale;
  double offset;
};

struct ColorUnits {
  uint32_t type;
  const char* name;
  bool bytes;  // eight-bit channels instead of 16-bit words
  std::vector<Channel> channels;

  double Max(const Channel& channel) const { return (bytes ? 255.0 : 65535.0) / channel.scale - channel.offset; }
  // Values within each channel's range; one outside it is a UsageError.
  COLOR Encode(const std::vector<double>& values) const;
  COLOR Parse(const std::vector<std::string_view>& words) const;
  std::vector<double> Decode(const COLOR& color) const;
};

// The units of a COLORTYPE, or null for one without an encoding.
const ColorUnits* UnitsOf(uint32_t type);

struct Endpoint {
  std::string name;
  OpenedProfile profile;
  Header header{};
  const ColorUnits* units = nullptr;
};

// "lab", "xyz" and "mrgb" (any case) are the identity spaces, anything else a profile
// file; option names the option in errors.
void OpenEndpoint(const std::string& name, const char* option, Endpoint* endpoint);

}  // namespace cli
