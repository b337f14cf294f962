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
#include "stream.h"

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

COLOR Encode(const ColorUnits& units, const std::vector<std::string_view>& words) {
  COLOR color{};
  for (size_t i = 0; i < words.size(); ++i) {
    const Channel& channel = units.channels[i];
    const double value = ParseNumber(words[i]);
    if (value < -channel.offset || value > units.Max(channel)) {
      throw UsageError{std::string(words[i]) + " is outside " + FormatFixed(-channel.offset) + " to " +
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

void PrintValues(const std::vector<double>& values) {
  for (double value : values) std::printf(" %10s", FormatFixed(value).c_str());
}

constexpr char kHelp[] =
    "usage: tintex match --from PROFILE --to PROFILE [--intent INTENT] [--input FILE]\n"
    "                    [COLOUR...]\n"
    "Matches colours through the colour-matching module, shows them in the\n"
    "destination's space and, where the module can check the destination's gamut,\n"
    "whether each lies outside it.\n"
    "  --from, --to PROFILE  a profile file, or an identity space of the library:\n"
    "                        lab, xyz (CIE spaces) or mrgb (linear monitor RGB);\n"
    "                        write ./lab for a file of that name\n"
    "  --intent INTENT       perceptual (the default), relative, saturation,\n"
    "                        absolute, or 0 to 3\n"
    "  --input FILE          one colour per line (\"-\": standard input)\n"
    "A COLOUR is its values (50,-20,30 or 50 -20 30), in the units of the source\n"
    "profile's data colour space; results are shown in the same units:\n"
    "  Lab    L 0 to 100, a and b -128 to 127.996\n"
    "  XYZ    X, Y, Z with white Y = 100 (0 to 199.997)\n"
    "  RGB    0 to 255 per channel (16-bit: fractions are kept)\n"
    "  CMYK   0 to 100 percent per channel\n"
    "  gray   0 to 255\n"
    "  mRGB   linear monitor RGB, 0 to 255.996 per channel\n"
    "  5 to 8 channels   whole numbers 0 to 255 per channel\n"
    "Formats: text, csv, tsv (the destination's channels, then OUT_OF_GAMUT: 1, 0,\n"
    "or empty where it cannot be checked), json.\n";

int Match(const Args& args) {
  const ParsedArgs parsed = ParseArgs(args, {{"--from", 1}, {"--to", 1}, {"--intent", 1}, {"--input", 1}});
  const OutputFormat format =
      ParseFormat(parsed, {OutputFormat::kText, OutputFormat::kCsv, OutputFormat::kTsv, OutputFormat::kJson});
  if (!parsed.Has("--from") || !parsed.Has("--to")) throw UsageError{"match needs --from and --to"};
  const uint32_t intent = ParseIntent(parsed);
  Endpoint from, to;
  OpenEndpoint(parsed.Values("--from")[0], "--from", &from);
  OpenEndpoint(parsed.Values("--to")[0], "--to", &to);
  RecordSource source(parsed, from.units->channels.size(), std::string("a colour in ") + from.units->name);
  if (!KuIccAvailable()) {
    std::fprintf(stderr, "tintex match: colour matching is not available (no colour-matching module)\n");
    return 1;
  }

  KuTransform* transform = nullptr;
  if (KuIccCreateTransform(&transform, from.profile.get(), to.profile.get(), intent) != kKuIccOk) {
    throw UsageError{"the colour-matching module refuses to match " + from.name + " to " + to.name};
  }
  const std::unique_ptr<KuTransform, uint32_t (*)(KuTransform*)> owned(transform, KuIccDeleteTransform);
  const char* const intentNames[] = {"perceptual", "relative", "saturation", "absolute"};
  std::vector<std::string> fields;
  for (size_t i = 0; i < to.units->channels.size(); ++i)
    fields.push_back(std::string(to.units->name) + "_" + std::to_string(i + 1));
  fields.push_back("OUT_OF_GAMUT");
  TableOutput table(format, "CGATS.17", "tintex match", fields);
  bool first = true;
  Progress progress(format, "colours");
  ForEachRecord(source, progress, [&](const std::vector<std::string_view>& words) {
    COLOR color = Encode(*from.units, words);
    const std::vector<double> input = Decode(*from.units, color);
    // The module reports one flag per call, so each colour is checked alone.
    COLOR checked = color;
    uint32_t gamut = 0;
    int outOfGamut = -1;  // -1: the destination's gamut cannot be checked
    if (KuIccCheckColors(transform, 1, &checked, &gamut) == kKuIccOk) outOfGamut = KuIccIsOutOfGamut(&gamut, 0);
    if (KuIccMatchColors(transform, 1, &color) != kKuIccOk)
      throw IoError{"the colour-matching module failed to match the colours"};
    const std::vector<double> output = Decode(*to.units, color);
    if (format == OutputFormat::kJson) {
      JsonWriter json;
      json.BeginObject();
      for (const Endpoint* endpoint : {&from, &to}) {
        json.Key(endpoint == &from ? "from" : "to").BeginObject().Key("profile").String(endpoint->name);
        json.Key("space").String(endpoint->units->name).EndObject();
      }
      json.Key("intent").String(intentNames[intent]).Key("input").BeginArray();
      for (double value : input) json.Number(value);
      json.EndArray().Key("output").BeginArray();
      for (double value : output) json.Number(value);
      json.EndArray();
      if (outOfGamut >= 0) json.Key("outOfGamut").Bool(outOfGamut == 1);
      json.EndObject().Print();
    } else if (format == OutputFormat::kText) {
      if (first)
        std::printf("from %s (%s) to %s (%s), %s intent\n", from.name.c_str(), from.units->name, to.name.c_str(),
                    to.units->name, intentNames[intent]);
      std::printf("%s", from.units->name);
      PrintValues(input);
      std::printf("  ->  %s", to.units->name);
      PrintValues(output);
      if (outOfGamut >= 0) std::printf("  %s", outOfGamut == 1 ? "out of gamut" : "in gamut");
      std::printf("\n");
    } else {
      TableRow row(format);
      for (double value : output) row.Number(value);
      row.Cell(outOfGamut < 0 ? "" : outOfGamut == 1 ? "1" : "0");
      table.Add(row);
    }
    first = false;
  });
  table.Finish();
  return 0;
}

}  // namespace

const Command kMatchCommand = {"match", "match colours from one profile to another", kHelp, Match};

}  // namespace cli
