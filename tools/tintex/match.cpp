// "tintex match": colours from one profile to another through the profile
// API's transforms, in each space's natural units.
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "options.h"
#include "output.h"
#include "profile_endpoint.h"
#include "profile_support.h"
#include "stream.h"

namespace cli {

namespace {

// Each value gets a leading blank and at least 10 columns; a longer one widens its line but never
// runs into its neighbour.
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

// Opens both endpoints, creates one transform for the pair and sends the colours through it one at
// a time: words are parsed in the source's units, the COLOR is checked against the gamut, matched
// in place and decoded in the destination's units. Bad input ends in an exception, a missing
// module in status 1.
int Match(const Args& args) {
  const ParsedArgs parsed = ParseArgs(args, {{"--from", 1}, {"--to", 1}, {"--intent", 1}, {"--input", 1}});
  const OutputFormat format =
      ParseFormat(parsed, {OutputFormat::kText, OutputFormat::kCsv, OutputFormat::kTsv, OutputFormat::kJson});
  if (!parsed.Has("--from") || !parsed.Has("--to")) throw UsageError{"match needs --from and --to"};
  const uint32_t intent = ParseIntent(parsed);
  Endpoint from, to;
  OpenEndpoint(parsed.Values("--from")[0], "--from", &from);
  OpenEndpoint(parsed.Values("--to")[0], "--to", &to);
  // The source endpoint has to be open by now, because its channel count says how many values make
  // up one colour: four for CMYK, three for Lab.
  RecordSource source(parsed, from.units->channels.size(), std::string("a colour in ") + from.units->name);
  // Comes after the arguments and profiles have been looked at, so mistakes in those are reported
  // as such even where no module is present.
  if (!KuIccAvailable()) {
    std::fprintf(stderr, "tintex match: colour matching is not available (no colour-matching module)\n");
    return 1;
  }

  KuTransform* transform = nullptr;
  if (KuIccCreateTransform(&transform, from.profile.get(), to.profile.get(), intent) != kKuIccOk) {
    throw UsageError{"the colour-matching module refuses to match " + from.name + " to " + to.name};
  }
  // Takes ownership only once creation has succeeded; from here the transform is deleted on every
  // exit, also when a colour inside the loop throws. The raw pointer stays in use for the calls
  // below.
  const std::unique_ptr<KuTransform, uint32_t (*)(KuTransform*)> owned(transform, KuIccDeleteTransform);
  // Indexed by intent, so the order has to follow the numbers 0 to 3 that --intent accepts.
  const char* const intentNames[] = {"perceptual", "relative", "saturation", "absolute"};
  std::vector<std::string> fields;
  // The columns are numbered from 1: units named CMYK with four channels give CMYK_1 to CMYK_4.
  for (size_t i = 0; i < to.units->channels.size(); ++i)
    fields.push_back(std::string(to.units->name) + "_" + std::to_string(i + 1));
  fields.push_back("OUT_OF_GAMUT");
  TableOutput table(format, "CGATS.17", "tintex match", fields);
  bool first = true;
  Progress progress(format, "colours");
  ForEachRecord(source, progress, [&](const std::vector<std::string_view>& words) {
    // ForEachRecord hands over the words of one colour per call; what must last between calls,
    // such as first and table, is captured by reference.
    COLOR color = from.units->Parse(words);
    // Decoded from the parsed COLOR and not taken from the words, so the output shows the value as
    // it was encoded for the module. This must happen before KuIccMatchColors overwrites color.
    const std::vector<double> input = from.units->Decode(color);
    // The module reports one flag per call, so each colour is checked alone.
    COLOR checked = color;
    uint32_t gamut = 0;
    int outOfGamut = -1;  // -1: the destination's gamut cannot be checked
    // A failed check is not an error: outOfGamut stays -1 and the colour is matched all the same.
    // The check works on a copy, so color reaches the matching call as it was parsed.
    if (KuIccCheckColors(transform, 1, &checked, &gamut) == kKuIccOk) outOfGamut = KuIccIsOutOfGamut(&gamut, 0);
    if (KuIccMatchColors(transform, 1, &color) != kKuIccOk)
      throw IoError{"the colour-matching module failed to match the colours"};
    // color now holds the destination's values, so only to.units can decode it properly.
    const std::vector<double> output = to.units->Decode(color);
    if (format == OutputFormat::kJson) {
      JsonWriter json;
      json.BeginObject();
      for (const Endpoint* endpoint : {&from, &to}) {
        // The loop goes over the addresses of from and to, so comparing the pointer tells which
        // key to write, even when both name the same profile.
        json.Key(endpoint == &from ? "from" : "to").BeginObject().Key("profile").String(endpoint->name);
        json.Key("space").String(endpoint->units->name).EndObject();
      }
      json.Key("intent").String(intentNames[intent]).Key("input").BeginArray();
      for (double value : input) json.Number(value);
      json.EndArray().Key("output").BeginArray();
      for (double value : output) json.Number(value);
      json.EndArray();
      // The key is left out when the gamut could not be checked, which keeps "unknown" apart from
      // false.
      if (outOfGamut >= 0) json.Key("outOfGamut").Bool(outOfGamut == 1);
      json.EndObject().Print();
    } else if (format == OutputFormat::kText) {
      // Both profiles and the intent are the same for the whole run, so they are printed once,
      // above the first colour.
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
      // Three states in one column: empty for unknown, "1" for outside, "0" for inside. The cell
      // is written even when empty so that the row has as many cells as there are fields.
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
