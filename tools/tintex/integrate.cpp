/*
 * Turns spectra, or XYZ and Lab values from a measurement file, into colour values with a
 * correlated colour temperature, and can estimate a spectrum for a target XYZ. Spectrum selects
 * the illuminant, then pulls records from a SpectrumSource one at a time, loads each into a
 * VuDerev and reads the results back from it. JSON and text are printed record by record, the
 * other formats go through a TableOutput. The estimate, made by Estimate, follows after the last
 * record.
 */
#include <cmath>
#include <cstdio>
#include <string>

#include "context.h"
#include "options.h"
#include "output.h"
#include "planckian.h"
#include "spaces.h"
#include "measured_input.h"
#include "stream.h"
#include "tintex/cli.h"

namespace cli {

namespace {

constexpr char kHelp[] =
    "usage: tintex spectrum [--input FILE] [--illuminant TAG] [--estimate X Y Z]\n"
    "                       [S1 ... S32 ...]\n"
    "Integrates reflectance spectra (32 samples, 390 nm to 700 nm in 10 nm steps)\n"
    "and shows their XYZ, xyY, Lab, correlated colour temperature (CCT) and its\n"
    "distance Duv from the Planckian locus in the CIE 1960 uv diagram. Where |Duv|\n"
    "exceeds 0.05 the CCT is \"n/a (far from the Planckian locus)\".\n"
    "  --input FILE       spectra from a file (\"-\": standard input): one spectrum of\n"
    "                     32 samples per line; a CGATS file as ArgyllCMS writes them\n"
    "                     (.sp, .ti3, .cie: SPEC_nnn or SPECTRAL_nnn fields scaled by\n"
    "                     SPECTRAL_NORM, or XYZ_* or LAB_* fields alone); or a CSV\n"
    "                     table with a wavelength row (\"name,380,390,...\", then a\n"
    "                     row per sample) or a wavelength column (\"nm,name,...\",\n"
    "                     then a row per wavelength)\n"
    "  --illuminant TAG   make this illuminant current first (see tintex illuminants)\n"
    "  --estimate X Y Z   also show a spectrum estimated for this XYZ, tab-separated,\n"
    "                     and how far its own XYZ lies from the target (the round\n"
    "                     trip); without samples, only the estimate is shown\n"
    "Spectra on another grid are resampled to 390, 400, ... 700 nm by linear\n"
    "interpolation between the two nearest wavelengths; outside the data's range the\n"
    "first and last values are held (extrapolated as constants).\n"
    "Formats: text, csv, tsv, json (one object per spectrum), cgats (the resampled\n"
    "spectra with their XYZ and Lab, for ArgyllCMS's tools).\n";

// count goes in as the size of the buffer and comes back as the length of the text, which is why
// the string is built from the pair and not from a terminating null.
std::string SpectrumString(const VuDerev& color) {
  char text[1024];
  uint16_t count = sizeof text;
  KaGetSpectrumString(&color, text, &count);
  return std::string(text, count);
}

const char kFarFromLocus[] = "n/a (far from the Planckian locus)";

// The temperature only means something near the locus, so the pair travels together and users ask
// meaningful() before showing cct. The distance is signed, hence std::fabs; a distance of exactly
// kMaxDuv still counts as near.
struct Temperature {
  int cct;
  double duv;
  bool meaningful() const { return std::fabs(duv) <= kMaxDuv; }
};

Temperature TemperatureOf(const float* xyz) { return {KaClosestBlackBodyTemperature(xyz), Duv(xyz)}; }

std::string CctText(const Temperature& t) { return t.meaningful() ? std::to_string(t.cct) + " K" : kFarFromLocus; }

// The type of "cct" depends on the value: a number near the locus, the explanatory string far from
// it. "duv" is a number in both cases, so a reader can judge the distance itself.
void WriteTemperature(JsonWriter& json, const Temperature& t) {
  if (t.meaningful())
    json.Key("cct").Integer(t.cct);
  else
    json.Key("cct").String(kFarFromLocus);
  json.Key("duv").Number(t.duv);
}

// The estimate's own XYZ against the target it was made for.
struct RoundTrip {
  float target[3];
  VuDerev estimate;
  float xyz[3];
  double deltaE;  // dE*ab between the two
};

// Makes a spectrum for the target, integrates that spectrum again and measures how far the result
// lies from the target. target must hold the three numbers of --estimate, since trip.target has
// room for no more.
RoundTrip Estimate(const std::vector<float>& target) {
  RoundTrip trip{};
  std::copy(target.begin(), target.end(), trip.target);
  float spectrum[kKaSpectrumSamples];
  KaXYZToSpectrum(trip.target, spectrum);
  KaClear(&trip.estimate);
  KaSetSpectrum(&trip.estimate, spectrum);
  KaSpectrumToXYZ(trip.xyz, spectrum);
  float lab_target[3], lab_estimate[3];
  KaXYZToLab(lab_target, trip.target);
  KaXYZToLab(lab_estimate, trip.xyz);
  // The difference is the Euclidean distance in Lab: differences of 1, 2 and 2 in L, a and b give
  // 3.
  trip.deltaE = std::sqrt(std::pow(lab_target[0] - lab_estimate[0], 2) + std::pow(lab_target[1] - lab_estimate[1], 2) +
                          std::pow(lab_target[2] - lab_estimate[2], 2));
  return trip;
}

int Spectrum(const Args& args) {
  const ParsedArgs parsed = ParseArgs(args, {{"--input", 1}, {"--illuminant", 1}, {"--estimate", 3}});
  const OutputFormat format =
      ParseFormat(parsed, {OutputFormat::kText, OutputFormat::kCsv, OutputFormat::kTsv, OutputFormat::kJson,
                           OutputFormat::kCgats});
  // From here on an empty target means that no estimate was asked for.
  const std::vector<float> target = ParseNumbers(parsed.Values("--estimate"));
  // This has to come before the first record is integrated, so that the same illuminant is current
  // for all the records and for the estimate.
  if (parsed.Has("--illuminant")) SelectIlluminant(parsed.Values("--illuminant")[0]);
  SpectrumSource source(parsed);
  // Either input is enough by itself; having neither is the error.
  if (source.empty() && target.empty())
    throw UsageError{"expected " + std::to_string(kKaSpectrumSamples) + " samples, got 0"};

  const std::vector<const Space*> spaces = {&FindSpace("xyz"), &FindSpace("xyy"), &FindSpace("lab")};
  // CGATS carries the spectrum itself as ArgyllCMS writes it, with its XYZ and Lab.
  const bool cgats = format == OutputFormat::kCgats;
  // In CGATS the spectrum's own bands take the place of xyY, CCT and DUV.
  const std::vector<const Space*> columns =
      cgats ? std::vector<const Space*>{&FindSpace("xyz"), &FindSpace("lab")} : spaces;
  std::vector<std::string> fields = {"SAMPLE_NAME"};
  // i runs from 0 to 31, which gives SPEC_390 to SPEC_700. With cgats false the loop does not run
  // at all.
  for (size_t i = 0; cgats && i < kKaSpectrumSamples; ++i) fields.push_back("SPEC_" + std::to_string(390 + 10 * i));
  for (const Space* space : columns)
    for (const std::string& field : FieldNames(*space)) fields.push_back(field);
  // The order of fields has to match the order in which the loop below fills a row: name, bands
  // for CGATS, the spaces in columns, then CCT and DUV.
  if (!cgats) fields.insert(fields.end(), {"CCT", "DUV"});
  // With only --estimate there are no rows to write, so the table is opened as text whatever
  // format was asked for.
  TableOutput table(source.empty() ? OutputFormat::kText : format, "SPECT", "tintex spectrum", fields);
  if (cgats) {
    table.Keyword("MEAS_TYPE", "REFLECTIVE");
    table.Keyword("SPECTRAL_BANDS", "32");
    table.Keyword("SPECTRAL_START_NM", "390.000000");
    table.Keyword("SPECTRAL_END_NM", "700.000000");
    table.Keyword("SPECTRAL_NORM", "1.000000");
  }
  // The loop prints the conditions ahead of its first record; without records this is the one
  // place that shows them above the estimate.
  if (format == OutputFormat::kText && source.empty()) PrintConditions();

  Progress progress(format, "spectra");
  SpectrumRecord record;
  bool first = true;
  while (!source.empty() && source.Next(&record)) {
    VuDerev color{};
    KaClear(&color);
    // A spectrum is preferred over XYZ, and XYZ over Lab. The CGATS test stands before the XYZ
    // branch because the row below writes record.samples, which Next fills only for spectral
    // records.
    if (record.spectral) {
      KaSetSpectrum(&color, record.samples);
    } else if (cgats) {
      throw UsageError{"sample " + record.id + " has no spectrum to write as CGATS spectral data"};
    } else if (record.has_xyz) {
      KaSetXYZ(&color, record.xyz);
    } else {
      KaSetLab(&color, record.lab);
    }
    float xyz[3];
    KaGetXYZ(&color, xyz);
    const Temperature temperature = TemperatureOf(xyz);
    if (format == OutputFormat::kJson) {
      JsonWriter json;
      json.BeginObject();
      WriteConditions(json);
      // Without names in the file the id is just a running number, so JSON and text leave it out;
      // table rows carry it regardless because SAMPLE_NAME is a column.
      if (record.named) json.Key("sample").String(record.id);
      WriteSpaces(json, color, spaces);
      WriteTemperature(json, temperature);
      json.EndObject().Print();
    } else if (format == OutputFormat::kText) {
      // The conditions head the first record, and a blank line separates each later one from the
      // record before it.
      if (first)
        PrintConditions();
      else
        std::printf("\n");
      if (record.named) std::printf("sample:    %s\n", record.id.c_str());
      PrintSpaces(color, spaces);
      std::printf("%-9s %12s\n%-9s %12s\n", "CCT", CctText(temperature).c_str(), "Duv",
                  FormatFixed(temperature.duv).c_str());
    } else {
      TableRow row(format);
      row.Cell(record.id);
      for (size_t i = 0; cgats && i < kKaSpectrumSamples; ++i) {
        char text[32];
        std::snprintf(text, sizeof text, "%.6f", record.samples[i]);
        row.Cell(text);
      }
      for (const Space* space : columns) WriteCells(row, *space, GetComponents(color, *space));
      // A cell holds the bare number or "n/a", without the unit and the explanation that CctText
      // adds for text output.
      if (!cgats) row.Cell(temperature.meaningful() ? std::to_string(temperature.cct) : "n/a").Number(temperature.duv);
      table.Add(row);
    }
    first = false;
    progress.Tick();
  }
  table.Finish();

  if (target.empty()) return 0;
  const RoundTrip trip = Estimate(target);
  // The estimate is a JSON object of its own, printed after those of the spectra.
  if (format == OutputFormat::kJson) {
    JsonWriter json;
    json.BeginObject().Key("estimate").BeginObject();
    json.Key("XYZ").Numbers(trip.target, 3);
    json.Key("spectrum").String(SpectrumString(trip.estimate));
    json.Key("samples").Numbers(trip.estimate.spectrum, kKaSpectrumSamples);
    json.Key("roundTrip").BeginObject().Key("XYZ").Numbers(trip.xyz, 3);
    json.Key("deltaE").Number(trip.deltaE).EndObject();
    json.EndObject().EndObject().Print();
    return 0;
  }
  std::printf("estimate of XYZ %s %s %s:\n%s\n", FormatFixed(trip.target[0]).c_str(),
              FormatFixed(trip.target[1]).c_str(), FormatFixed(trip.target[2]).c_str(),
              SpectrumString(trip.estimate).c_str());
  std::printf("round trip: XYZ %s %s %s, dE*ab %s from the target\n", FormatFixed(trip.xyz[0]).c_str(),
              FormatFixed(trip.xyz[1]).c_str(), FormatFixed(trip.xyz[2]).c_str(), FormatFixed(trip.deltaE).c_str());
  return 0;
}

}  // namespace

const Command kSpectrumCommand = {"spectrum", "integrate spectra, estimate a spectrum from XYZ", kHelp, Spectrum};

}  // namespace cli
