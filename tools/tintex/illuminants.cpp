#include "context.h"
#include "options.h"
#include "output.h"
#include "tintex/cli.h"

namespace cli {

int Illuminants(const Args& args) {
  const ParsedArgs parsed = ParseArgs(args, {{"--json", 0}});
  if (!parsed.positionals().empty()) throw UsageError{"unexpected argument '" + parsed.positionals()[0] + "'"};
  if (!parsed.Has("--json")) {
    PrintIlluminants();
    return 0;
  }
  const std::vector<Illuminant> table = IlluminantTable();
  const size_t current = CurrentIlluminantIndex(table);
  JsonWriter json;
  json.BeginObject().Key("current").String(CurrentIlluminantTag()).Key("illuminants").BeginArray();
  for (const Illuminant& illuminant : table) {
    json.BeginObject();
    json.Key("index").Integer(illuminant.index).Key("tag").String(illuminant.tag).Key("name").String(illuminant.name);
    json.Key("current").Bool(illuminant.index == current);
    json.EndObject();
  }
  json.EndArray().EndObject().Print();
  return 0;
}

}  // namespace cli
