#include <cstdio>
#include <string>

#include "density_filters.h"
#include "options.h"
#include "output.h"
#include "tintex/cli.h"

namespace cli {

int Filters(const Args& args) {
  const ParsedArgs parsed = ParseArgs(args, {{"--json", 0}});
  if (!parsed.positionals().empty()) throw UsageError{"unexpected argument '" + parsed.positionals()[0] + "'"};
  const std::vector<FilterDescription> table = FilterTable();
  if (parsed.Has("--json")) {
    JsonWriter json;
    json.BeginObject().Key("filters").BeginArray();
    for (const FilterDescription& filter : table) {
      json.BeginObject();
      json.Key("index").Integer(filter.index).Key("tag").String(filter.tag).Key("name").String(filter.name);
      json.Key("channels").BeginArray();
      for (const FilterChannel& channel : filter.channels)
        json.BeginObject().Key("title").String(channel.title).Key("name").String(channel.name).EndObject();
      json.EndArray().EndObject();
    }
    json.EndArray().EndObject().Print();
    return 0;
  }
  for (const FilterDescription& filter : table) {
    std::string channels;
    for (const FilterChannel& channel : filter.channels)
      channels += (channels.empty() ? "" : ", ") + channel.title + " (" + channel.name + ")";
    std::printf("%3u  %-4s  %-16s %s\n", filter.index, filter.tag.c_str(), filter.name.c_str(), channels.c_str());
  }
  return 0;
}

}  // namespace cli
