#include <cstdio>
#include <string>

#include "context.h"
#include "options.h"
#include "output.h"
#include "spaces.h"
#include "sample_input.h"
#include "tintex/cli.h"

namespace cli {

namespace {

std::string SpectrumString(const VuDerev& color) {
  char text[1024];
  uint16_t count = sizeof text;
  KaGetSpectrumString(&color, text, &count);
  return std::string(text, count);
}

}  // namespace

int Spectrum(const Args& args) {
  const ParsedArgs parsed = ParseArgs(args, {{"--file", 1}, {"--illuminant", 1}, {"--estimate", 3}, {"--json", 0}});
  const std::vector<float> target = ParseNumbers(parsed.Values("--estimate"));
  if (parsed.Has("--illuminant")) SelectIlluminant(parsed.Values("--illuminant")[0]);

  VuDerev color{};
  KaClear(&color);
  const bool estimate_only = !SetSpectrumInput(parsed, &color);
  if (estimate_only && target.empty())
    throw UsageError{"expected " + std::to_string(kKaSpectrumSamples) + " samples, got 0"};

  VuDerev estimate{};
  KaClear(&estimate);
  if (!target.empty()) {
    float spectrum[kKaSpectrumSamples];
    KaXYZToSpectrum(target.data(), spectrum);
    KaSetSpectrum(&estimate, spectrum);
  }

  const std::vector<const Space*> spaces = {&FindSpace("xyz"), &FindSpace("xyy"), &FindSpace("lab")};
  float xyz[3];
  KaGetXYZ(&color, xyz);
  if (parsed.Has("--json")) {
    JsonWriter json;
    json.BeginObject();
    WriteConditions(json);
    if (!estimate_only) {
      WriteSpaces(json, color, spaces);
      json.Key("cct").Integer(KaClosestBlackBodyTemperature(xyz));
    }
    if (!target.empty()) {
      json.Key("estimate").BeginObject();
      json.Key("XYZ").Numbers(target.data(), target.size());
      json.Key("spectrum").String(SpectrumString(estimate));
      json.Key("samples").Numbers(estimate.spectrum, kKaSpectrumSamples);
      json.EndObject();
    }
    json.EndObject().Print();
    return 0;
  }
  PrintConditions();
  if (!estimate_only) {
    PrintSpaces(color, spaces);
    std::printf("%-9s %12d K\n", "CCT", KaClosestBlackBodyTemperature(xyz));
  }
  if (!target.empty()) {
    std::printf("estimate of XYZ %s %s %s:\n%s\n", FormatFixed(target[0]).c_str(), FormatFixed(target[1]).c_str(),
                FormatFixed(target[2]).c_str(), SpectrumString(estimate).c_str());
  }
  return 0;
}

}  // namespace cli
