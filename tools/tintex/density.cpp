/*
 * Implements the density subcommand: each spectrum is passed through one density filter and gives
 * a reflectance and a density per channel. The filter and its description are looked up once,
 * since they supply the headings for the whole run. The loop then pulls records from
 * SpectrumSource one at a time, computes with Densities and writes text, JSON or a table row.
 */
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "context.h"
#include "density_filters.h"
#include "options.h"
#include "output.h"
#include "measured_input.h"
#include "stream.h"
#include "tintex/cli.h"
#include "tintex/tintex.h"

namespace cli {

namespace {

constexpr char kHelp[] =
    "usage: tintex density [--status T|E|M|A|TAG] [--input FILE] [S1 ... S32 ...]\n"
    "Shows, per channel of a density filter, the weighted reflectance of each spectrum\n"
    "(32 samples, 390 nm to 700 nm in 10 nm steps) and its density.\n"
    "  --status NAME      Status T (the default), E, M or A, or the four-character tag\n"
    "                     of any registered filter (see tintex filters)\n"
    "  --input FILE       spectra from a file (\"-\": standard input): 32 samples per\n"
    "                     line, or CGATS or CSV resampled as tintex spectrum does\n"
    "Formats: text, csv, tsv (a density column per channel), json.\n";

int Density(const Args& args) {
  const ParsedArgs parsed = ParseArgs(args, {{"--status", 1}, {"--input", 1}});
  const OutputFormat format =
      ParseFormat(parsed, {OutputFormat::kText, OutputFormat::kCsv, OutputFormat::kTsv, OutputFormat::kJson});
  // An unknown name throws inside FindFilter, so the pointer is not null from here on.
  const KaDensityFilter* filter = FindFilter(parsed.Value("--status", "T"));
  SpectrumSource source(parsed);
  // No input at all is reported as an error instead of producing a table with headings only.
  if (source.empty()) throw UsageError{"expected " + std::to_string(kKaSpectrumSamples) + " samples, got 0"};
  const FilterDescription description = DescribeFilter(filter, FilterIndex(filter));

  std::vector<std::string> fields = {"SAMPLE_NAME"};
  // Headings follow channel order: a channel named R becomes D_R. The rows below use the same
  // order.
  for (const FilterChannel& channel : description.channels) fields.push_back("D_" + channel.name);
  TableOutput table(format, "CGATS.17", "tintex density", fields);
  Progress progress(format, "spectra");
  SpectrumRecord record;
  bool first = true;
  while (source.Next(&record)) {
    // Input can hold samples without a spectrum, from which no density can be computed. The first
    // one ends the run, and the message gives its place and id.
    if (!record.spectral) throw UsageError{source.Where() + "sample " + record.id + " has no spectrum"};
    VuDerev color{};
    KaClear(&color);
    // The samples go into a library colour and are read back, so the densities are computed from
    // the spectrum as the library holds it.
    KaSetSpectrum(&color, record.samples);
    float spectrum[kKaSpectrumSamples];
    KaGetSpectrum(&color, spectrum);
    const std::vector<ChannelDensity> densities = Densities(filter, spectrum);
    // The two lists can differ in length: DescribeFilter stops at eight channels, while Densities
    // covers all that the filter counts. With ten channels, eight are shown, and neither list is
    // read past its end.
    const size_t channels = std::min(densities.size(), description.channels.size());
    if (format == OutputFormat::kJson) {
      JsonWriter json;
      json.BeginObject();
      // Text and JSON leave the sample out when the record has no name of its own. Table rows
      // always carry the id, since the first column must be filled.
      if (record.named) json.Key("sample").String(record.id);
      json.Key("filter").BeginObject();
      json.Key("index").Integer(description.index).Key("tag").String(description.tag);
      json.Key("name").String(description.name).EndObject();
      json.Key("channels").BeginArray();
      for (size_t i = 0; i < channels; ++i) {
        // The channel number is the library's zero-based index, the same number that starts each
        // line of the text output.
        json.BeginObject().Key("channel").Integer(static_cast<long long>(i));
        json.Key("title").String(description.channels[i].title).Key("name").String(description.channels[i].name);
        json.Key("reflectance").Number(densities[i].reflectance).Key("density").Number(densities[i].density);
        json.EndObject();
      }
      json.EndArray().EndObject().Print();
    } else if (format == OutputFormat::kText) {
      // The filter is the same for every spectrum, so it is named once, above the first.
      if (first)
        std::printf("filter: %s (%s)\n", description.tag.c_str(), description.name.c_str());
      else
        std::printf("\n");
      if (record.named) std::printf("sample: %s\n", record.id.c_str());
      std::printf("%-3s %-16s %-16s %12s %12s\n", "", "title", "name", "reflectance", "density");
      for (size_t i = 0; i < channels; ++i)
        std::printf("%-3zu %-16s %-16s %12s %12s\n", i, description.channels[i].title.c_str(),
                    description.channels[i].name.c_str(), FormatFixed(densities[i].reflectance).c_str(),
                    FormatFixed(densities[i].density).c_str());
    } else {
      TableRow row(format);
      row.Cell(record.id);
      // The table holds densities only; reflectances appear in text and JSON.
      for (size_t i = 0; i < channels; ++i) row.Number(densities[i].density);
      table.Add(row);
    }
    first = false;
    progress.Tick();
  }
  // Ends the table after the last spectrum, and is not reached when a record throws.
  table.Finish();
  return 0;
}

}  // namespace

const Command kDensityCommand = {"density", "densities of reflectance spectra through a density filter", kHelp,
                                 Density};

}  // namespace cli
