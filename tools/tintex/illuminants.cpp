/*
 * Lists the illuminants and marks the current one. Text output is left wholly to PrintIlluminants,
 * while the JSON form is built here from IlluminantTable as one object.
 */
#include "context.h"
#include "options.h"
#include "output.h"
#include "stream.h"
#include "tintex/cli.h"

namespace cli {

namespace {

constexpr char kHelp[] =
    "usage: tintex illuminants\n"
    "Lists index, tag and name of every illuminant; \"*\" marks the current one.\n"
    "The built-in D65 and D50 come first, then the CSI files beside the library (the\n"
    "CIE standard illuminants A, C, D55, D75, E and F1 to F12 are shipped there).\n"
    "Formats: text, json.\n";

int Illuminants(const Args& args) {
  const ParsedArgs parsed = ParseArgs(args, {});
  const OutputFormat format = ParseFormat(parsed, {OutputFormat::kText, OutputFormat::kJson});
  if (!parsed.positionals().empty()) throw UsageError{"unexpected argument '" + parsed.positionals()[0] + "'"};
  if (format == OutputFormat::kText) {
    PrintIlluminants();
    return 0;
  }
  const std::vector<Illuminant> table = IlluminantTable();
  const size_t current = CurrentIlluminantIndex(table);
  JsonWriter json;
  // The key "current" appears with two meanings: at the top level it is the tag of the current
  // illuminant, inside each entry it is a boolean.
  json.BeginObject().Key("current").String(CurrentIlluminantTag()).Key("illuminants").BeginArray();
  for (const Illuminant& illuminant : table) {
    json.BeginObject();
    json.Key("index").Integer(illuminant.index).Key("tag").String(illuminant.tag).Key("name").String(illuminant.name);
    // The comparison uses the entry's own index field, not its position in table, so
    // CurrentIlluminantIndex has to answer in the same numbering.
    json.Key("current").Bool(illuminant.index == current);
    json.EndObject();
  }
  json.EndArray().EndObject().Print();
  return 0;
}

}  // namespace

const Command kIlluminantsCommand = {"illuminants", "list the illuminants the library knows", kHelp, Illuminants};

}  // namespace cli
