/*
 * Prints the table that FilterTable returns, one entry per density filter, either as a single JSON
 * object or as aligned text lines. The options and the check for stray arguments come first, so
 * bad input ends in a UsageError before anything is printed.
 */
#include <cstdio>
#include <string>

#include "density_filters.h"
#include "options.h"
#include "output.h"
#include "stream.h"
#include "tintex/cli.h"

namespace cli {

namespace {

constexpr char kHelp[] =
    "usage: tintex filters\n"
    "Lists index, tag, name and channels (title and name) of every density filter:\n"
    "the built-in Status T, M, E and A, then those of the CSF files beside the library.\n"
    "Formats: text, json.\n";

int Filters(const Args& args) {
  const ParsedArgs parsed = ParseArgs(args, {});
  const OutputFormat format = ParseFormat(parsed, {OutputFormat::kText, OutputFormat::kJson});
  if (!parsed.positionals().empty()) throw UsageError{"unexpected argument '" + parsed.positionals()[0] + "'"};
  const std::vector<FilterDescription> table = FilterTable();
  if (format == OutputFormat::kJson) {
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
    // The separator goes in front of each channel but the first, for which channels is still
    // empty: titles R and G named Red and Green give "R (Red), G (Green)".
    for (const FilterChannel& channel : filter.channels)
      channels += (channels.empty() ? "" : ", ") + channel.title + " (" + channel.name + ")";
    // The widths are minimums: a tag longer than 4 characters or a name longer than 16 is printed
    // whole and pushes the rest of its line to the right.
    std::printf("%3u  %-4s  %-16s %s\n", filter.index, filter.tag.c_str(), filter.name.c_str(), channels.c_str());
  }
  return 0;
}

}  // namespace

const Command kFiltersCommand = {"filters", "list the density filters the library knows", kHelp, Filters};

}  // namespace cli
