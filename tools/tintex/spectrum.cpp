/*
 * Shows the colour of a spectrum, estimates a spectrum from an XYZ triple, or does both in one
 * run. Spectrum checks the options and parses the numbers, selects the illuminant, fills one
 * colour for the given samples and another for the estimate, and then prints them as JSON or text.
 * The illuminant is state inside the library that the later conversions depend on, so it has to be
 * selected before a colour is set.
 */
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "context.h"
#include "options.h"
#include "output.h"
#include "spaces.h"
#include "tintex/cli.h"

namespace cli {

namespace {

std::string ReadFile(const std::string& path) {
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) throw UsageError{"cannot open '" + path + "': " + std::strerror(errno)};
  std::string text;
  char buffer[4096];
  size_t count;
  while ((count = std::fread(buffer, 1, sizeof buffer, file)) > 0) text.append(buffer, count);
  const bool failed = std::ferror(file) != 0;
  // Taken before fclose, which may overwrite errno with a result of its own.
  const int error = errno;
  std::fclose(file);
  if (failed) throw UsageError{"cannot read '" + path + "': " + std::strerror(error)};
  return text;
}

// The spectrum text as the library writes it: 32 numbers separated by blanks.
void SetSpectrumFromFile(VuDerev* color, const std::string& path) {
  const std::string text = ReadFile(path);
  const char* rest = KaSetSpectrumString(color, text.c_str());
  if (rest == nullptr)
    throw UsageError{"'" + path + "' does not hold 32 samples (numbers such as 0.25, separated by blanks)"};
  // The parser stops after 32 samples and returns where it stopped; only blanks may follow. The
  // cast matters because isspace is undefined for negative char values.
  for (; *rest != '\0'; ++rest)
    if (!std::isspace(static_cast<unsigned char>(*rest)))
      throw UsageError{"'" + path + "' holds more than 32 samples"};
}

std::string SpectrumString(const VuDerev& color) {
  char text[1024];
  // Carries the buffer size into the call and the length of the text out of it.
  uint16_t count = sizeof text;
  KaGetSpectrumString(&color, text, &count);
  return std::string(text, count);
}

}  // namespace

int Spectrum(const Args& args) {
  const ParsedArgs parsed = ParseArgs(args, {{"--file", 1}, {"--illuminant", 1}, {"--estimate", 3}, {"--json", 0}});
  const Args& samples = parsed.positionals();
  const bool from_file = parsed.Has("--file");
  // With --estimate alone there is no spectrum to show, so the parts about color are skipped.
  // Without --estimate, giving no samples is an error: "expected 32 samples, got 0".
  const bool estimate_only = !from_file && samples.empty() && parsed.Has("--estimate");
  if (from_file && !samples.empty()) throw UsageError{"give the samples either on the command line or with --file"};
  if (!from_file && !estimate_only && samples.size() != kKaSpectrumSamples)
    throw UsageError{"expected " + std::to_string(kKaSpectrumSamples) + " samples, got " +
                     std::to_string(samples.size())};
  // Both lists are parsed before the illuminant changes, so a malformed number stops the command
  // first. An empty target means that no estimate was asked for.
  const std::vector<float> values = ParseNumbers(samples);
  const std::vector<float> target = ParseNumbers(parsed.Values("--estimate"));
  if (parsed.Has("--illuminant")) SelectIlluminant(parsed.Values("--illuminant")[0]);

  VuDerev color{};
  KaClear(&color);
  if (from_file)
    SetSpectrumFromFile(&color, parsed.Values("--file")[0]);
  else if (!estimate_only)
    KaSetSpectrum(&color, values.data());

  VuDerev estimate{};
  KaClear(&estimate);
  if (!target.empty()) {
    float spectrum[kKaSpectrumSamples];
    KaXYZToSpectrum(target.data(), spectrum);
    KaSetSpectrum(&estimate, spectrum);
  }

  const std::vector<const Space*> spaces = {&FindSpace("xyz"), &FindSpace("xyy"), &FindSpace("lab")};
  float xyz[3];
  // Used only for the colour temperature, which both branches skip when there is only an estimate;
  // color is then merely cleared.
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
      // The estimate appears twice: as text in the library's own notation and as an array of
      // numbers.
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
    std::printf("%-8s %12d K\n", "CCT", KaClosestBlackBodyTemperature(xyz));
  }
  if (!target.empty()) {
    std::printf("estimate of XYZ %s %s %s:\n%s\n", FormatFixed(target[0]).c_str(), FormatFixed(target[1]).c_str(),
                FormatFixed(target[2]).c_str(), SpectrumString(estimate).c_str());
  }
  return 0;
}

}  // namespace cli
