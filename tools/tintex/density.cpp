#include <cstdio>
#include <string>
#include <vector>

#include "context.h"
#include "density_filters.h"
#include "options.h"
#include "output.h"
#include "sample_input.h"
#include "tintex/cli.h"
#include "tintex/tintex.h"

namespace cli {

int Density(const Args& args) {
  const ParsedArgs parsed = ParseArgs(args, {{"--status", 1}, {"--file", 1}, {"--json", 0}});
  const KaDensityFilter* filter = FindFilter(parsed.Has("--status") ? parsed.Values("--status")[0] : "T");
  VuDerev color{};
  KaClear(&color);
  if (!SetSpectrumInput(parsed, &color))
    throw UsageError{"expected " + std::to_string(kKaSpectrumSamples) + " samples, got 0"};
  float spectrum[kKaSpectrumSamples];
  KaGetSpectrum(&color, spectrum);

  const FilterDescription description = DescribeFilter(filter, FilterIndex(filter));
  const std::vector<ChannelDensity> densities = Densities(filter, spectrum);
  if (parsed.Has("--json")) {
    JsonWriter json;
    json.BeginObject();
    json.Key("filter").BeginObject();
    json.Key("index").Integer(description.index).Key("tag").String(description.tag);
    json.Key("name").String(description.name).EndObject();
    json.Key("channels").BeginArray();
    for (size_t i = 0; i < densities.size() && i < description.channels.size(); ++i) {
      json.BeginObject().Key("channel").Integer(static_cast<long long>(i));
      json.Key("title").String(description.channels[i].title).Key("name").String(description.channels[i].name);
      json.Key("reflectance").Number(densities[i].reflectance).Key("density").Number(densities[i].density);
      json.EndObject();
    }
    json.EndArray().EndObject().Print();
    return 0;
  }
  std::printf("filter: %s (%s)\n", description.tag.c_str(), description.name.c_str());
  std::printf("%-3s %-16s %-16s %12s %12s\n", "", "title", "name", "reflectance", "density");
  for (size_t i = 0; i < densities.size() && i < description.channels.size(); ++i)
    std::printf("%-3zu %-16s %-16s %12s %12s\n", i, description.channels[i].title.c_str(),
                description.channels[i].name.c_str(), FormatFixed(densities[i].reflectance).c_str(),
                FormatFixed(densities[i].density).c_str());
  return 0;
}

}  // namespace cli
