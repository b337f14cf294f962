/*
 * Prints a snapshot of the library's state: where its data comes from, the conditions in force,
 * the monitor model, the illuminants and two worked colours. Report prepares both colours first,
 * one set from Lab values and one from a flat spectrum, and then takes a JSON or a text branch
 * over the same values. The branches use paired Write and Print helpers, so a fact added to one
 * needs its counterpart in the other to keep the formats in step.
 */
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "context.h"
#include "density_filters.h"
#include "module_paths.h"
#include "monitor_model.h"
#include "options.h"
#include "spaces.h"
#include "stream.h"
#include "tintex/cli.h"
#include "tintex/tintex.h"
#include "tintex/version.h"

namespace cli {

namespace {

constexpr char kHelp[] =
    "usage: tintex report\n"
    "Shows the version of the library, the directory the loaded library reads its\n"
    "data files (VUDEREV.INI, *.CSI, *.CSF) from, the current observer and\n"
    "illuminant, the monitor model (primaries, gamma, white and where it came from),\n"
    "the illuminant table, a sample colour in the CIE spaces, monitor RGB and\n"
    "COLORREF, and the XYZ, colour temperature and Status T densities of a sample\n"
    "spectrum.\n"
    "Formats: text, json.\n";

int Report(const Args& args) {
  const ParsedArgs parsed = ParseArgs(args, {});
  const OutputFormat format = ParseFormat(parsed, {OutputFormat::kText, OutputFormat::kJson});
  if (!parsed.positionals().empty()) throw UsageError{"takes no arguments"};
  const MonitorModel monitor = CurrentMonitor();

  const float lab[3] = {50.0f, 20.0f, -30.0f};
  VuDerev sample{};
  KaClear(&sample);
  KaSetLab(&sample, lab);
  // FindSpace returns references into a table that lives until the program ends, so their
  // addresses can be kept. The order of the keys is the order of the output.
  std::vector<const Space*> spaces;
  for (const char* key : {"xyz", "xyy", "lab", "lch", "luv", "lchuv", "uvw", "rgb", "colorref"})
    spaces.push_back(&FindSpace(key));

  // A reflectance of 1.0 in each band makes the perfect reflector, so its XYZ shows the white of
  // the current illuminant.
  float white[kKaSpectrumSamples];
  for (float& value : white) value = 1.0f;
  VuDerev reflector{};
  KaClear(&reflector);
  KaSetSpectrum(&reflector, white);
  float xyz[3];
  KaGetXYZ(&reflector, xyz);
  const KaDensityFilter* status_t = FindFilter("T");
  const FilterDescription filter = DescribeFilter(status_t, FilterIndex(status_t));
  const std::vector<ChannelDensity> densities = Densities(status_t, reflector.spectrum);
  // The loops below index both lists with one counter, so the shorter list sets the limit: 4
  // densities against 3 channel names would give 3.
  const size_t channels = std::min(densities.size(), filter.channels.size());

  if (format == OutputFormat::kJson) {
    JsonWriter json;
    json.BeginObject().Key("version").String(TINTEX_VERSION_STRING);
    json.Key("dataDirectory").String(LibraryDirectory());
    WriteConditions(json);
    WriteMonitor(json, monitor);
    json.Key("illuminants").BeginArray();
    for (const Illuminant& illuminant : IlluminantTable())
      json.BeginObject().Key("tag").String(illuminant.tag).Key("name").String(illuminant.name).EndObject();
    json.EndArray().Key("sampleColour").BeginObject();
    WriteSpaces(json, sample, spaces);
    json.EndObject().Key("sampleSpectrum").BeginObject();
    WriteSpaces(json, reflector, {&FindSpace("xyz")});
    json.Key("cct").Integer(KaClosestBlackBodyTemperature(xyz)).Key("densities").BeginObject();
    for (size_t i = 0; i < channels; ++i) json.Key(filter.channels[i].name).Number(densities[i].density);
    // Closes, from the inside out, densities, sampleSpectrum and the root object.
    json.EndObject().EndObject().EndObject().Print();
    return 0;
  }
  std::printf("Tintex %s\n", TINTEX_VERSION_STRING);
  std::printf("data directory: %s\n", LibraryDirectory().c_str());
  PrintConditions();
  PrintMonitor(monitor);
  std::printf("\nilluminants:\n");
  PrintIlluminants();
  std::printf("\nsample colour Lab 50 20 -30:\n");
  PrintSpaces(sample, spaces);
  std::printf("\nsample spectrum, the perfect reflector (32 samples of 1.0):\n");
  PrintSpaces(reflector, {&FindSpace("xyz")});
  std::printf("%-9s %12d K\n", "CCT", KaClosestBlackBodyTemperature(xyz));
  std::string line = "density (" + filter.name + "):";
  for (size_t i = 0; i < channels; ++i) line += " " + filter.channels[i].name + " " + FormatFixed(densities[i].density);
  std::printf("%s\n", line.c_str());
  return 0;
}

}  // namespace

// The help text and the function stay private to this file; this object carries both out of it.
const Command kReportCommand = {"report", "show the library version, its data directory and a sample colour", kHelp,
                                Report};

}  // namespace cli
