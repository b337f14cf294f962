#include "profile_endpoint.h"

#include <cmath>

#include "options.h"
#include "output.h"

namespace cli {

const ColorUnits* UnitsOf(uint32_t type) {
  static const ColorUnits kUnits[] = {
      {kKuColorGray, "gray", false, {{'K', 257, 0}}},
      {kKuColorRGB, "RGB", false, {{'R', 257, 0}, {'G', 257, 0}, {'B', 257, 0}}},
      {kKuColorXYZ, "XYZ", false, {{'X', 327.68, 0}, {'Y', 327.68, 0}, {'Z', 327.68, 0}}},
      {kKuColorLab, "Lab", false, {{'L', 652.8, 0}, {'a', 256, 128}, {'b', 256, 128}}},
      {kKuColorCMYK, "CMYK", false, {{'C', 655.35, 0}, {'M', 655.35, 0}, {'Y', 655.35, 0}, {'K', 655.35, 0}}},
      {kKuColor5Channel, "5-channel", true, std::vector<Channel>(5, {'?', 1, 0})},
      {kKuColor6Channel, "6-channel", true, std::vector<Channel>(6, {'?', 1, 0})},
      {kKuColor7Channel, "7-channel", true, std::vector<Channel>(7, {'?', 1, 0})},
      {kKuColor8Channel, "8-channel", true, std::vector<Channel>(8, {'?', 1, 0})},
      {kKuColorMRGB, "mRGB", false, {{'R', 256, 0}, {'G', 256, 0}, {'B', 256, 0}}},
  };
  for (const ColorUnits& units : kUnits) {
    if (units.type == type) return &units;
  }
  return nullptr;
}

COLOR ColorUnits::Encode(const std::vector<double>& values) const {
  COLOR color{.hifi = {}};
  for (size_t i = 0; i < values.size() && i < channels.size(); ++i) {
    const Channel& channel = channels[i];
    if (values[i] < -channel.offset || values[i] > Max(channel)) {
      throw UsageError{FormatFixed(values[i]) + " is outside " + FormatFixed(-channel.offset) + " to " +
                       FormatFixed(Max(channel)) + " for " + name};
    }
    const long word = std::lround((values[i] + channel.offset) * channel.scale);
    if (bytes) {
      KuSetColorByte(&color, i, static_cast<uint8_t>(word));
    } else {
      KuSetColorWord(&color, i, static_cast<uint16_t>(word));
    }
  }
  return color;
}

COLOR ColorUnits::Parse(const std::vector<std::string_view>& words) const {
  std::vector<double> values;
  for (const std::string_view word : words) values.push_back(ParseNumber(word));
  return Encode(values);
}

std::vector<double> ColorUnits::Decode(const COLOR& color) const {
  std::vector<double> values;
  for (size_t i = 0; i < channels.size(); ++i) {
    const Channel& channel = channels[i];
    const double word = bytes ? KuGetColorByte(&color, i) : KuGetColorWord(&color, i);
    values.push_back(word / channel.scale - channel.offset);
  }
  return values;
}

void OpenEndpoint(const std::string& name, const char* option, Endpoint* endpoint) {
  endpoint->name = name;
  uint32_t status = kKuIccOk;
  bool identity = true;
  if (EqualsIgnoreCase(name, "lab")) {
    status = KuIccCreateLUTIdentity(endpoint->profile.out(), ParseSignature("Lab ", "space"));
  } else if (EqualsIgnoreCase(name, "xyz")) {
    status = KuIccCreateLUTIdentity(endpoint->profile.out(), ParseSignature("XYZ ", "space"));
  } else if (EqualsIgnoreCase(name, "mrgb")) {
    status = KuIccCreateMRGBIdentity(endpoint->profile.out());
  } else {
    identity = false;
    OpenProfileFile(name, &endpoint->profile, &endpoint->header);
  }
  if (status != kKuIccOk) throw UsageError{"the library cannot build the " + name + " identity profile"};
  if (identity && KuIccGetProfileHeader(endpoint->profile.get(), endpoint->header.get()) != kKuIccOk) {
    throw UsageError{"the library cannot read the " + name + " identity profile"};
  }
  endpoint->units = UnitsOf(KuIccMapTagToType(endpoint->header.DataSpace()));
  if (endpoint->units == nullptr) {
    throw UsageError{std::string(option) + " " + name + ": colour space \"" +
                     SignatureText(endpoint->header.DataSpace()) + "\" has no colour encoding"};
  }
}

}  // namespace cli
