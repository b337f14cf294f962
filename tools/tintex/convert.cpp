#include <cstdio>

#include "context.h"
#include "options.h"
#include "output.h"
#include "spaces.h"
#include "tintex/cli.h"

namespace cli {

int Convert(const Args& args) {
  const ParsedArgs parsed =
      ParseArgs(args, {{"--from", 1}, {"--to", 1}, {"--illuminant", 1}, {"--observer", 1}, {"--json", 0}});
  const Space& from = FindInputSpace(parsed.Has("--from") ? parsed.Values("--from")[0] : "xyz");
  const std::vector<const Space*> to = parsed.Has("--to") ? ParseSpaceList(parsed.Values("--to")[0]) : AllSpaces();
  const std::vector<double> values = ParseComponents(from, parsed.positionals());
  if (parsed.Has("--observer")) RequireObserver(parsed.Values("--observer")[0]);
  if (parsed.Has("--illuminant")) SelectIlluminant(parsed.Values("--illuminant")[0]);

  VuDerev color{};
  KaClear(&color);
  from.set(&color, values.data());

  if (parsed.Has("--json")) {
    JsonWriter json;
    json.BeginObject();
    WriteConditions(json);
    json.Key("from").String(from.label);
    WriteComponents(json.Key("input"), from, values);
    WriteSpaces(json, color, to);
    json.EndObject().Print();
    return 0;
  }
  PrintConditions();
  std::printf("input:      %s %s\n", from.label, FormatComponents(from, values).c_str());
  PrintSpaces(color, to);
  return 0;
}

}  // namespace cli
