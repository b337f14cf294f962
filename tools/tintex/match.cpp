// "tintex match": colours from one profile to another through the profile
// API's transforms, in each space's natural units.
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "options.h"
#include "output.h"
#include "profile_support.h"

namespace cli {

namespace {

// One channel of a COLOR: word = round((value + offset) * scale).
struct Channel {
  char name;
  double scale;
  double offset;
};

struct ColorUnits {
  COLORTYPE type;
  const char* name;
  bool bytes;  // eight-bit channels instead of 16-bit words
  std::vector<Channel> channels;

  double Max(const Channel& channel) const { return (bytes ? 255.0 : 65535.0) / channel.scale - channel.offset; }
};

const ColorUnits* UnitsOf(COLORTYPE type) {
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

COLOR Encode(const ColorUnits& units, const std::string& text) {
  std::vector<std::string> parts(1);
  for (const char c : text) {
    if (c == ',') {
      parts.emplace_back();
    } else {
      parts.back() += c;
    }
  }
  if (parts.size() != units.channels.size()) {
    throw UsageError{"colour '" + text + "' needs " + std::to_string(units.channels.size()) + " values for " +
                     units.name + ", separated by commas"};
  }
  COLOR color{};
  for (size_t i = 0; i < parts.size(); ++i) {
    const Channel& channel = units.channels[i];
    const double value = ParseNumber(parts[i]);
    if (value < -channel.offset || value > units.Max(channel)) {
      throw UsageError{"colour '" + text + "': " + parts[i] + " is outside " + FormatFixed(-channel.offset) + " to " +
                       FormatFixed(units.Max(channel)) + " for " + units.name};
    }
    const long word = std::lround((value + channel.offset) * channel.scale);
    if (units.bytes) {
      color.bytes[i] = static_cast<uint8_t>(word);
    } else {
      color.words[i] = static_cast<uint16_t>(word);
    }
  }
  return color;
}

std::vector<double> Decode(const ColorUnits& units, const COLOR& color) {
  std::vector<double> values;
  for (size_t i = 0; i < units.channels.size(); ++i) {
    const Channel& channel = units.channels[i];
    const double word = units.bytes ? color.bytes[i] : color.words[i];
    values.push_back(word / channel.scale - channel.offset);
  }
  return values;
}

struct Endpoint {
  std::string name;
  OpenedProfile profile;
  Header header{};
  const ColorUnits* units = nullptr;
};

// The identity spaces by name, otherwise a profile file.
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

uint32_t ParseIntent(const ParsedArgs& parsed) {
  if (!parsed.Has("--intent")) return 0;
  const std::string& text = parsed.Values("--intent")[0];
  const char* const names[] = {"perceptual", "relative", "saturation", "absolute"};
  for (uint32_t intent = 0; intent < 4; ++intent) {
    if (EqualsIgnoreCase(text, names[intent])) return intent;
  }
  return static_cast<uint32_t>(ParseInteger(text, 0, 3, "--intent"));
}

struct Matched {
  std::string text;
  std::vector<double> input;
  std::vector<double> output;
  int outOfGamut;  // 1, 0, or -1 when the destination's gamut cannot be checked
};

void PrintValues(const std::vector<double>& values) {
  for (double value : values) std::printf(" %10s", FormatFixed(value).c_str());
}

}  // namespace

int Match(const Args& args) {
  const ParsedArgs parsed = ParseArgs(args, {{"--from", 1}, {"--to", 1}, {"--intent", 1}, {"--json", 0}});
  if (!parsed.Has("--from") || !parsed.Has("--to")) throw UsageError{"match needs --from and --to"};
  if (parsed.positionals().empty()) throw UsageError{"match needs at least one colour"};
  const uint32_t intent = ParseIntent(parsed);
  Endpoint from, to;
  OpenEndpoint(parsed.Values("--from")[0], "--from", &from);
  OpenEndpoint(parsed.Values("--to")[0], "--to", &to);
  std::vector<COLOR> colors;
  for (const std::string& text : parsed.positionals()) colors.push_back(Encode(*from.units, text));
  if (!KuIccAvailable()) {
    std::fprintf(stderr, "tintex match: colour matching is not available (no colour-matching module)\n");
    return 1;
  }

  KuTransform* transform = nullptr;
  if (KuIccCreateTransform(&transform, from.profile.get(), to.profile.get(), intent) != kKuIccOk) {
    throw UsageError{"the colour-matching module refuses to match " + from.name + " to " + to.name};
  }
  const std::unique_ptr<KuTransform, uint32_t (*)(KuTransform*)> owned(transform, KuIccDeleteTransform);
  std::vector<Matched> matched;
  for (size_t i = 0; i < colors.size(); ++i) {
    Matched result{parsed.positionals()[i], Decode(*from.units, colors[i]), {}, -1};
    // The module reports one flag per call, so each colour is checked alone.
    COLOR checked = colors[i];
    uint32_t gamut = 0;
    if (KuIccCheckColors(transform, 1, &checked, &gamut) == kKuIccOk) result.outOfGamut = KuIccIsOutOfGamut(&gamut, 0);
    matched.push_back(result);
  }
  if (KuIccMatchColors(transform, static_cast<uint32_t>(colors.size()), colors.data()) != kKuIccOk) {
    std::fprintf(stderr, "tintex match: the colour-matching module failed to match the colours\n");
    return 1;
  }
  for (size_t i = 0; i < colors.size(); ++i) matched[i].output = Decode(*to.units, colors[i]);

  const char* const intentNames[] = {"perceptual", "relative", "saturation", "absolute"};
  if (parsed.Has("--json")) {
    JsonWriter json;
    json.BeginObject();
    for (const Endpoint* endpoint : {&from, &to}) {
      json.Key(endpoint == &from ? "from" : "to").BeginObject().Key("profile").String(endpoint->name);
      json.Key("space").String(endpoint->units->name).EndObject();
    }
    json.Key("intent").String(intentNames[intent]).Key("colors").BeginArray();
    for (const Matched& result : matched) {
      json.BeginObject().Key("input").BeginArray();
      for (double value : result.input) json.Number(value);
      json.EndArray().Key("output").BeginArray();
      for (double value : result.output) json.Number(value);
      json.EndArray();
      if (result.outOfGamut >= 0) json.Key("outOfGamut").Bool(result.outOfGamut == 1);
      json.EndObject();
    }
    json.EndArray().EndObject().Print();
    return 0;
  }
  std::printf("from %s (%s) to %s (%s), %s intent\n", from.name.c_str(), from.units->name, to.name.c_str(),
              to.units->name, intentNames[intent]);
  for (const Matched& result : matched) {
    std::printf("%s", from.units->name);
    PrintValues(result.input);
    std::printf("  ->  %s", to.units->name);
    PrintValues(result.output);
    if (result.outOfGamut >= 0) std::printf("  %s", result.outOfGamut == 1 ? "out of gamut" : "in gamut");
    std::printf("\n");
  }
  return 0;
}

}  // namespace cli
