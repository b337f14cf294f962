/*
 * Implements the convert subcommand: each record of numbers is set as a colour in the --from space
 * and read back in the --to spaces. Options are resolved and the illuminant is selected first,
 * because the library's current conditions apply to the whole run. ForEachRecord then calls one
 * lambda per colour, which prints text or a JSON object directly, or adds a row to the shared
 * table. The table is finished once the input ends.
 */
#include <cstdio>

#include "context.h"
#include "monitor_model.h"
#include "options.h"
#include "output.h"
#include "spaces.h"
#include "stream.h"
#include "tintex/cli.h"

namespace cli {

namespace {

constexpr char kHelp[] =
    "usage: tintex convert [--from SPACE] [--to SPACE[,SPACE...]] [--illuminant TAG]\n"
    "                      [--observer CIE1931|CIE1964] [--input FILE] [V1 V2 V3 ...]\n"
    "Sets each colour from its values in one space and shows it in the others.\n"
    "Spaces (any case) and their values:\n"
    "  xyz (the default for --from), xyy, lab, lch, luv, lchuv, uvw   three numbers\n"
    "  rgb         monitor R G B, whole numbers 0 to 255: the library's monitor model,\n"
    "              which the output names (the built-in one is not sRGB)\n"
    "  hsl         H in degrees, S and L 0 to 1\n"
    "  hsv         H 0 to 256 (a full circle), S and V 0 to 255\n"
    "  hunterlab   Hunter L a b\n"
    "  cone        cone excitations L M S\n"
    "  atd         A T D, whole numbers -32768 to 32767\n"
    "  atd-small   a-t-d: A t d\n"
    "  ntsc, pal, photocd, metargb   R G B, whole numbers 0 to 255\n"
    "  cmyk        four values C M Y K, 0 to 1 (K is carried, not used)\n"
    "  colorref    one COLORREF word, 0x02BBGGRR (hexadecimal with 0x, or decimal)\n"
    "  macxyz      X Y Z as 16-bit words, 32768 for 100 (shown only)\n"
    "  --from SPACE       the space of the values\n"
    "  --to SPACES        the spaces to show, separated by commas (default: all)\n"
    "  --illuminant TAG   make this illuminant current first (any case; see\n"
    "                     tintex illuminants)\n"
    "  --observer NAME    the observer the values are meant for; only the one the\n"
    "                     library loaded from its preferences is available\n"
    "  --input FILE       one colour per line (\"-\": standard input)\n"
    "Several colours may follow one another on the command line. Formats: text, csv\n"
    "and tsv (a header row of CGATS field names, then a row per colour), json, cgats.\n";

int Convert(const Args& args) {
  const ParsedArgs parsed = ParseArgs(
      args, {{"--from", 1}, {"--to", 1}, {"--illuminant", 1}, {"--observer", 1}, {"--input", 1}});
  const OutputFormat format = ParseFormat(
      parsed, {OutputFormat::kText, OutputFormat::kCsv, OutputFormat::kTsv, OutputFormat::kJson, OutputFormat::kCgats});
  const Space& from = FindInputSpace(parsed.Value("--from", "xyz"));
  // Without --to, the result covers AllSpaces(). The order of this list is also the order of the
  // output.
  const std::vector<const Space*> to = parsed.Has("--to") ? ParseSpaceList(parsed.Values("--to")[0]) : AllSpaces();
  if (parsed.Has("--observer")) RequireObserver(parsed.Values("--observer")[0]);
  // Must come before the first colour is set and before the conditions are printed, so that both
  // use the chosen illuminant.
  if (parsed.Has("--illuminant")) SelectIlluminant(parsed.Values("--illuminant")[0]);
  // A record is as many values as the space has: with xyz, six numbers on the command line are two
  // colours.
  RecordSource source(parsed, static_cast<size_t>(from.count), std::string("a colour in ") + from.label);

  // One heading per field, space by space. The row code below walks the same list in the same
  // order, which keeps cells under their headings.
  std::vector<std::string> fields;
  for (const Space* space : to)
    for (const std::string& field : FieldNames(*space)) fields.push_back(field);
  TableOutput table(format, "CGATS.17", "tintex convert", fields);

  Progress progress(format, "colours");
  bool first = true;
  // One object serves all records, so it is cleared before each one to keep the previous colour
  // from showing through.
  VuDerev color{};
  ForEachRecord(source, progress, [&](const std::vector<std::string_view>& words) {
    const std::vector<double> values = ParseComponents(from, words);
    KaClear(&color);
    from.set(&color, values.data());
    switch (format) {
      case OutputFormat::kText:
        // Conditions and monitor stay the same for the run, so they head the first colour only.
        // Later colours are set apart by a blank line.
        if (first) {
          PrintConditions();
          PrintMonitor(CurrentMonitor());
        } else {
          std::printf("\n");
        }
        // Echoes the parsed values, not values read back from the colour, so the input can be
        // compared with what the library returns for the same space.
        std::printf("input:      %s %s\n", from.label, FormatComponents(from, values).c_str());
        PrintSpaces(color, to);
        break;
      case OutputFormat::kJson: {
        // Each colour gets a complete object of its own: two colours print two objects one after
        // the other, not an array.
        JsonWriter json;
        json.BeginObject();
        WriteConditions(json);
        json.Key("from").String(from.label);
        WriteComponents(json.Key("input"), from, values);
        WriteSpaces(json, color, to);
        json.EndObject().Print();
        break;
      }
      // The formats left are csv, tsv and cgats, which share the table.
      default: {
        TableRow row(format);
        for (const Space* space : to) WriteCells(row, *space, GetComponents(color, *space));
        table.Add(row);
      }
    }
    first = false;
  });
  // Reached only when every record was handled; an exception from parsing skips it.
  table.Finish();
  return 0;
}

}  // namespace

// The extern declaration in tintex/cli.h gives this constant external linkage. Without that
// include it would be private to this file and Commands() could not refer to it.
const Command kConvertCommand = {"convert", "show colours in every colour space", kHelp, Convert};

}  // namespace cli
