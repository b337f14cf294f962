// "tintex plot": SVG pictures of spectra, of the CIE 1931 chromaticity diagram with the
// monitor's and profiles' gamuts, and of a profile's gamut in a*b* slices.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "context.h"
#include "file_output.h"
#include "monitor_model.h"
#include "options.h"
#include "output.h"
#include "planckian.h"
#include "profile_endpoint.h"
#include "spaces.h"
#include "measured_input.h"
#include "stream.h"
#include "svg.h"
#include "tintex/cli.h"
#include "tintex/tintex.h"

namespace cli {

namespace {

constexpr char kHelp[] =
    "usage: tintex plot spectrum [--input FILE] [--illuminant TAG] [--output FILE]\n"
    "                            [S1 ... S32 ...]\n"
    "       tintex plot chromaticity [--profile P]... [--monitor] [--output FILE]\n"
    "       tintex plot gamut --profile P [--output FILE]\n"
    "Draws an SVG picture, written to FILE or to standard output.\n"
    "spectrum      each reflectance spectrum (read as tintex spectrum reads them)\n"
    "              from 390 to 700 nm, with its XYZ, Lab and CCT and a swatch of\n"
    "              its colour in monitor RGB\n"
    "chromaticity  the CIE 1931 xy diagram: the spectral locus of the current\n"
    "              observer, the Planckian locus with marks from 2000 K to 10000 K,\n"
    "              the white point of the current illuminant, and the gamut of the\n"
    "              monitor model (--monitor) and of each profile (--profile, given\n"
    "              once per profile): its primaries and secondaries through the\n"
    "              colour-matching module\n"
    "gamut         a*b* slices at L* 25, 50 and 75 of an output profile's gamut: a\n"
    "              cell is filled where the colour-matching module finds the colour\n"
    "              inside the profile's gamut (a and b from -128 to 128 in steps of 4)\n"
    "  --output FILE   where the SVG goes (replaced whole, or left as it was)\n"
    "  --json          with --output, a JSON summary of what was drawn\n";

// The monitor RGB of a record, as "#rrggbb".
std::string MonitorHex(const VuDerev& color) {
  KaRGBColor rgb;
  KaGetRGB(&color, &rgb);
  return Hex(rgb.r, rgb.g, rgb.b);
}

// The picture with its size. The two numbers repeat those given to the Svg constructor, because
// Finish reports them in the JSON summary; change them together.
struct Drawn {
  Svg svg;
  int width, height;
};

// The common end of the three plots: writes the SVG to standard output or to the file, and returns
// the exit code. The JSON summary exists only with a file, since the SVG would otherwise share
// standard output with it.
int Finish(const ParsedArgs& parsed, const Drawn& drawn, const char* kind) {
  const OutputFormat format = ParseFormat(parsed, {OutputFormat::kText, OutputFormat::kJson});
  const std::string document = drawn.svg.Document();
  if (!parsed.Has("--output")) {
    if (format == OutputFormat::kJson) throw UsageError{"--json needs --output: the SVG goes to standard output"};
    std::fwrite(document.data(), 1, document.size(), stdout);
    return 0;
  }
  const std::string path = parsed.Values("--output")[0];
  // The write comes before the summary, so a write that throws leaves no JSON claiming a finished
  // plot.
  WriteFileAtomically(path, document, true);
  if (format == OutputFormat::kJson) {
    JsonWriter json;
    json.BeginObject().Key("plot").String(kind).Key("output").String(path);
    json.Key("width").Integer(drawn.width).Key("height").Integer(drawn.height).EndObject().Print();
  }
  return 0;
}

// Called at the start of each plot and its result dropped: ParseFormat gets to see the options
// before any spectra or profiles are read. Finish parses the format again when it needs the value.
void CheckOutputFormat(const ParsedArgs& parsed) { ParseFormat(parsed, {OutputFormat::kText, OutputFormat::kJson}); }

// ---------------------------------------------------------------- spectrum

constexpr double kLeft = 60, kRight = 560, kTop = 40, kBottom = 360;

int PlotSpectrum(const Args& args) {
  const ParsedArgs parsed = ParseArgs(args, {{"--input", 1}, {"--illuminant", 1}, {"--output", 1}});
  CheckOutputFormat(parsed);
  // Selected before the spectra are read and converted, because the choice is shared state: the
  // caption below reads it back through CurrentIlluminantTag.
  if (parsed.Has("--illuminant")) SelectIlluminant(parsed.Values("--illuminant")[0]);
  SpectrumSource source(parsed);
  if (source.empty()) throw UsageError{"expected 32 samples, got 0"};
  std::vector<SpectrumRecord> records;
  SpectrumRecord record;
  while (source.Next(&record)) {
    // A record without a spectrum has no curve to draw, so it ends the command instead of being
    // skipped.
    if (!record.spectral) throw UsageError{source.Where() + "sample " + record.id + " has no spectrum"};
    records.push_back(record);
  }
  // The vertical scale starts at 1, so ordinary reflectances share the same axis from plot to
  // plot. A larger sample raises it: with a maximum of 1.6 the axis runs from 0 to 1.6.
  double top = 1;
  for (const SpectrumRecord& r : records)
    for (const float sample : r.samples) top = std::max<double>(top, sample);
  // Maps a wavelength and a value to SVG coordinates, where y grows downwards. 390 nm lands at x
  // 60 and 700 nm at 560, so 545 nm is at 310; the value 0 lies at y 360 and top at 40. Since top
  // is at least 1, the division is sound.
  const auto at = [top](double nm, double value) {
    return Point{kLeft + (nm - 390) / 310 * (kRight - kLeft), kBottom - value / top * (kBottom - kTop)};
  };

  // Eight legend rows are what the picture's height holds: they start at y 40 and are 48 apart, so
  // the eighth swatch ends at 404 of 420 and a ninth would begin at 424.
  const int legend = static_cast<int>(std::min<size_t>(records.size(), 8));
  Drawn drawn{Svg(900, 420), 900, 420};
  Svg& svg = drawn.svg;
  for (int nm = 400; nm <= 700; nm += 50) {
    svg.Line(at(nm, 0), at(nm, top), "#e0e0e0");
    svg.Text({at(nm, 0).first, kBottom + 18}, std::to_string(nm), 11, "middle");
  }
  for (int step = 0; step <= 4; ++step) {
    const double value = top * step / 4;
    svg.Line(at(390, value), at(700, value), "#e0e0e0");
    // The label is cut, not rounded, to four characters: 0.25 is formatted as "0.2500" and shown
    // as "0.25".
    svg.Text({kLeft - 6, at(390, value).second + 4}, FormatFixed(value).substr(0, 4), 11, "end");
  }
  svg.Line(at(390, 0), at(700, 0), "#000000");
  svg.Line(at(390, 0), at(390, top), "#000000");
  svg.Text({(kLeft + kRight) / 2, kBottom + 40}, "wavelength (nm)", 12, "middle");
  svg.Text({kLeft, kTop - 14}, "reflectance under " + CurrentIlluminantTag() + ", " + CurrentObserver(), 12);

  for (size_t i = 0; i < records.size(); ++i) {
    // The record is cleared, takes the spectrum, and then yields the monitor colour, XYZ and Lab,
    // so the curve, the swatch and the printed numbers all describe the same colour.
    VuDerev color{};
    KaClear(&color);
    KaSetSpectrum(&color, records[i].samples);
    const std::string hex = MonitorHex(color);
    std::vector<Point> curve;
    // Samples are 10 nm apart: index 0 is at 390 nm and index 31 at 700 nm, the ends of the axis.
    for (size_t s = 0; s < kKaSpectrumSamples; ++s) curve.push_back(at(390 + 10.0 * s, records[i].samples[s]));
    svg.Polyline(curve, hex, 2.5);
    // Skips only the legend entry; the curve of a ninth or later record has been drawn by now.
    if (static_cast<int>(i) >= legend) continue;
    float xyz[3], lab[3];
    KaGetXYZ(&color, xyz);
    KaGetLab(&color, lab);
    const double y = kTop + 48.0 * static_cast<double>(i);
    svg.Rect(580, y, 28, 28, hex);
    svg.Text({616, y + 10}, "XYZ " + FormatFixed(xyz[0]) + " " + FormatFixed(xyz[1]) + " " + FormatFixed(xyz[2]), 11);
    const double duv = Duv(xyz);
    // The temperature is shown only near the locus, on either side of it. Duv gives NaN for a
    // triple that sums to 0, and a comparison with NaN is false, so such a colour also gets "n/a".
    const std::string cct = std::fabs(duv) <= kMaxDuv ? std::to_string(KaClosestBlackBodyTemperature(xyz)) + " K"
                                                      : std::string("n/a");
    svg.Text({616, y + 25}, "Lab " + FormatFixed(lab[0]) + " " + FormatFixed(lab[1]) + " " + FormatFixed(lab[2]) +
                                "  CCT " + cct, 11);
  }
  return Finish(parsed, drawn, "spectrum");
}

// ---------------------------------------------------------------- chromaticity

constexpr double kChromaScale = 625, kChromaLeft = 50, kChromaBase = 600;

// Maps x, y to SVG coordinates, 625 units to 1 and with y upwards. The equal-energy point, 1/3 and
// 1/3, lands near 258.3, 391.7.
Point ChromaPoint(double x, double y) { return {kChromaLeft + x * kChromaScale, kChromaBase - y * kChromaScale}; }

// Projects an XYZ triple to x, y and then to the picture. A factor common to the three components
// cancels out. A sum of 0 has no chromaticity and is put at the diagram's origin rather than
// divided by.
Point ChromaticityOf(const double* xyz) {
  const double sum = xyz[0] + xyz[1] + xyz[2];
  return sum == 0 ? ChromaPoint(0, 0) : ChromaPoint(xyz[0] / sum, xyz[1] / sum);
}

// The device's primaries and secondaries around the hexagon, through the CMM to XYZ.
std::vector<Point> ProfileGamut(const std::string& name) {
  Endpoint device, xyz;
  OpenEndpoint(name, "--profile", &device);
  OpenEndpoint("xyz", "--profile", &xyz);
  const size_t channels = device.units->channels.size();
  // The corners below set three channels; a fourth is allowed because it can stay at 0 throughout.
  if (channels != 3 && channels != 4)
    throw UsageError{"--profile " + name + ": only RGB and CMYK profiles have a drawn gamut"};
  KuTransform* transform = nullptr;
  if (KuIccCreateTransform(&transform, device.profile.get(), xyz.profile.get(), 1) != kKuIccOk)
    throw UsageError{"the colour-matching module refuses to match " + name + " to XYZ"};
  // Takes ownership only after creation succeeded, so the transform is deleted on return and also
  // when a colour in the loop throws.
  const std::unique_ptr<KuTransform, uint32_t (*)(KuTransform*)> owned(transform, KuIccDeleteTransform);
  // R, RG, G, GB, B, BR (or C, CM, M, MY, Y, YC) at full strength.
  const int corners[6][3] = {{1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 1, 1}, {0, 0, 1}, {1, 0, 1}};
  std::vector<Point> points;
  for (const auto& corner : corners) {
    std::vector<double> values(channels, 0);
    // A corner holds 0 or 1, scaled here by the channel's own maximum. In a four-channel profile
    // the last channel keeps the 0 it was filled with.
    for (size_t c = 0; c < 3; ++c) values[c] = corner[c] * device.units->Max(device.units->channels[c]);
    COLOR color = device.units->Encode(values);
    // The colour is converted in place: it goes in encoded for the device and comes out as XYZ,
    // which is why another endpoint's units decode it.
    if (KuIccMatchColors(transform, 1, &color) != kKuIccOk)
      throw IoError{"the colour-matching module failed to match the colours"};
    const std::vector<double> result = xyz.units->Decode(color);
    points.push_back(ChromaticityOf(result.data()));
  }
  return points;
}

int PlotChromaticity(const Args& args) {
  const ParsedArgs parsed = ParseArgs(args, {{"--profile", 1, true}, {"--monitor", 0}, {"--output", 1}});
  CheckOutputFormat(parsed);
  if (!parsed.positionals().empty()) throw UsageError{"unexpected argument '" + parsed.positionals()[0] + "'"};
  std::vector<std::pair<std::string, std::vector<Point>>> gamuts;
  // The gamuts are computed before anything is drawn, so a profile that cannot be used ends the
  // command with no output. They keep the order of the command line, which also decides their
  // colours and legend rows.
  for (const std::string& profile : parsed.Values("--profile")) gamuts.emplace_back(profile, ProfileGamut(profile));

  Drawn drawn{Svg(600, 650), 600, 650};
  Svg& svg = drawn.svg;
  for (int step = 0; step <= 8; ++step) {
    const double v = step / 10.0;
    svg.Line(ChromaPoint(v, 0), ChromaPoint(v, 0.9), "#eeeeee");
    // Keeps one decimal of the formatted number: "0.3000" becomes "0.3".
    svg.Text({ChromaPoint(v, 0).first, kChromaBase + 16}, FormatFixed(v).substr(0, 3), 11, "middle");
  }
  for (int step = 0; step <= 9; ++step) {
    const double v = step / 10.0;
    svg.Line(ChromaPoint(0, v), ChromaPoint(0.8, v), "#eeeeee");
    svg.Text({kChromaLeft - 6, ChromaPoint(0, v).second + 4}, FormatFixed(v).substr(0, 3), 11, "end");
  }
  svg.Text({ChromaPoint(0.4, 0).first, kChromaBase + 36}, "x", 12, "middle");
  svg.Text({16, ChromaPoint(0, 0.45).second}, "y", 12, "middle");
  svg.Text({kChromaLeft, 20}, "CIE 1931 chromaticity, " + CurrentObserver(), 12);

  // The spectral locus from the observer's own tables, closed by the purple line.
  const KaContext* context = KaGetContext();
  std::vector<Point> locus;
  for (size_t i = 0; i < kKaSpectrumSamples; ++i) {
    // The table is indexed by component first, then by sample. Each sample's three coefficients
    // are treated as the XYZ of that wavelength.
    const double xyz[3] = {context->xyzCoeffs[0][i], context->xyzCoeffs[1][i], context->xyzCoeffs[2][i]};
    locus.push_back(ChromaticityOf(xyz));
  }
  svg.Polyline(locus, "#000000", 2, true);
  // Sample indices, not wavelengths: index i stands for 390 + 10 * i nm, so these label 400, 460,
  // 500, 520, 560, 600 and 660 nm.
  for (const size_t i : {1, 7, 11, 13, 17, 21, 27}) {
    const double xyz[3] = {context->xyzCoeffs[0][i], context->xyzCoeffs[1][i], context->xyzCoeffs[2][i]};
    const Point p = ChromaticityOf(xyz);
    svg.Text({p.first + 6, p.second - 4}, std::to_string(390 + 10 * i), 10);
  }

  std::vector<Point> planck;
  // Equal steps in mireds spread the points evenly along the curve, where equal steps in kelvin
  // would crowd the hot end. The last one is 70 mireds, about 14286 K, as 65 would leave the range
  // of the approximation.
  for (double mired = 1e6 / 1000; mired >= 1e6 / 15000; mired -= 5) {
    const Chromaticity c = PlanckianXy(1e6 / mired);
    planck.push_back(ChromaPoint(c.x, c.y));
  }
  svg.Polyline(planck, "#aa5500", 1.5);
  for (const int kelvin : {2000, 3000, 4000, 5000, 6500, 10000}) {
    const Chromaticity c = PlanckianXy(kelvin);
    svg.Circle(ChromaPoint(c.x, c.y), 2.5, "#aa5500");
    svg.Text({ChromaPoint(c.x, c.y).first - 4, ChromaPoint(c.x, c.y).second + 14}, std::to_string(kelvin) + " K", 9,
             "end");
  }

  static const char* const kPalette[] = {"#cc0000", "#008800", "#8800cc", "#cc8800", "#008888", "#444444"};
  // The y of the next legend row. The monitor model, when asked for, takes the first row and the
  // profiles follow, 16 units apart.
  double legend = 40;
  if (parsed.Has("--monitor")) {
    const MonitorModel monitor = CurrentMonitor();
    std::vector<Point> triangle;
    for (const auto& primary : monitor.primaries) triangle.push_back(ChromaPoint(primary[0], primary[1]));
    svg.Polyline(triangle, "#0066cc", 2, true);
    svg.Line({400, legend}, {420, legend}, "#0066cc", 2);
    svg.Text({426, legend + 4}, "monitor model", 11);
    legend += 16;
  }
  for (size_t i = 0; i < gamuts.size(); ++i) {
    // The seventh profile starts the palette again.
    const char* stroke = kPalette[i % std::size(kPalette)];
    svg.Polyline(gamuts[i].second, stroke, 2, true);
    svg.Line({400, legend}, {420, legend}, stroke, 2);
    const size_t slash = gamuts[i].first.rfind('/');
    // Shows only the part after the last slash; a name without a slash is shown whole.
    svg.Text({426, legend + 4}, slash == std::string::npos ? gamuts[i].first : gamuts[i].first.substr(slash + 1), 11);
    legend += 16;
  }
  // Copied to doubles for ChromaticityOf. The white point is drawn last, so the gamut outlines
  // cannot cover it.
  const double white[3] = {context->white[0], context->white[1], context->white[2]};
  svg.Circle(ChromaticityOf(white), 4, "#000000");
  svg.Text({ChromaticityOf(white).first + 7, ChromaticityOf(white).second - 6},
           "white (" + CurrentIlluminantTag() + ")", 11);
  return Finish(parsed, drawn, "chromaticity");
}

// ---------------------------------------------------------------- gamut

constexpr double kPanel = 300, kPanelGap = 20, kPanelTop = 40;
// Must divide 256 evenly for the cells to fill a panel exactly; 4 gives 64 cells a side.
constexpr int kCell = 4;  // a*, b* units per cell

int PlotGamut(const Args& args) {
  const ParsedArgs parsed = ParseArgs(args, {{"--profile", 1}, {"--output", 1}});
  CheckOutputFormat(parsed);
  if (!parsed.Has("--profile")) throw UsageError{"plot gamut needs --profile"};
  if (!parsed.positionals().empty()) throw UsageError{"unexpected argument '" + parsed.positionals()[0] + "'"};
  const std::string name = parsed.Values("--profile")[0];
  Endpoint lab, device;
  OpenEndpoint("lab", "--profile", &lab);
  OpenEndpoint(name, "--profile", &device);
  // Tested before the transform is created, so that a missing module is reported as such and not
  // as a refusal to match this profile.
  if (!KuIccAvailable()) throw IoError{"colour matching is not available (no colour-matching module)"};
  KuTransform* transform = nullptr;
  // Runs from Lab to the device, the reverse of ProfileGamut: the question here is which Lab
  // colours the device can reach.
  if (KuIccCreateTransform(&transform, lab.profile.get(), device.profile.get(), 1) != kKuIccOk)
    throw UsageError{"the colour-matching module refuses to match Lab to " + name};
  const std::unique_ptr<KuTransform, uint32_t (*)(KuTransform*)> owned(transform, KuIccDeleteTransform);

  // Three panels with a gap before, between and after them make 980 wide; the title strip above
  // and the caption below make 370 high.
  const int width = static_cast<int>(3 * kPanel + 4 * kPanelGap), height = static_cast<int>(kPanel + kPanelTop + 30);
  Drawn drawn{Svg(width, height), width, height};
  Svg& svg = drawn.svg;
  const double cell = kPanel * kCell / 256;
  const double lightness[] = {25, 50, 75};
  for (int panel = 0; panel < 3; ++panel) {
    const double left = kPanelGap + panel * (kPanel + kPanelGap);
    svg.Text({left, kPanelTop - 10}, "L* " + std::to_string(static_cast<int>(lightness[panel])), 12);
    for (int a = -128; a < 128; a += kCell) {
      for (int b = -128; b < 128; b += kCell) {
        // The cell's centre stands for the whole cell, in the gamut test and in the fill colour:
        // the cell from -128 to -124 is tested at -126.
        const std::vector<double> values = {lightness[panel], a + kCell / 2.0, b + kCell / 2.0};
        COLOR color = lab.units->Encode(values);
        uint32_t gamut = 0;
        // One colour is checked per call, so a single result word is enough and the test below
        // asks for index 0.
        if (KuIccCheckColors(transform, 1, &color, &gamut) != kKuIccOk)
          throw UsageError{"the colour-matching module cannot check the gamut of " + name};
        if (KuIccIsOutOfGamut(&gamut, 0)) continue;
        VuDerev record{};
        KaClear(&record);
        const float lab_values[3] = {static_cast<float>(values[0]), static_cast<float>(values[1]),
                                     static_cast<float>(values[2])};
        // The fill is the Lab colour itself as the monitor model shows it, not what the profile
        // would make of it.
        KaSetLab(&record, lab_values);
        // SVG y grows downwards, so the cell's upper edge, b + kCell, gives its y: b 124 lands at
        // the top of the panel and b -128 ends at the bottom. The extra 0.05 makes neighbours
        // overlap slightly, so no hairlines show between them.
        svg.Rect(left + (a + 128) * kPanel / 256, kPanelTop + (128 - b - kCell) * kPanel / 256, cell + 0.05,
                 cell + 0.05, MonitorHex(record));
      }
    }
    // The lines where a* and b* are 0, drawn after the cells so that the fills do not hide them.
    svg.Line({left + kPanel / 2, kPanelTop}, {left + kPanel / 2, kPanelTop + kPanel}, "#999999", 0.5);
    svg.Line({left, kPanelTop + kPanel / 2}, {left + kPanel, kPanelTop + kPanel / 2}, "#999999", 0.5);
    svg.Polyline({{left, kPanelTop}, {left + kPanel, kPanelTop}, {left + kPanel, kPanelTop + kPanel},
                  {left, kPanelTop + kPanel}},
                 "#000000", 1, true);
    svg.Text({left + kPanel / 2, kPanelTop + kPanel + 18}, "a* -128 to 128, b* up", 10, "middle");
  }
  return Finish(parsed, drawn, "gamut");
}

// Picks the plot by the first argument and passes on the rest without it; each plot parses its own
// options.
int Plot(const Args& args) {
  if (args.empty()) throw UsageError{"expected spectrum, chromaticity or gamut (see tintex plot --help)"};
  const Args rest(args.begin() + 1, args.end());
  if (args[0] == "spectrum") return PlotSpectrum(rest);
  if (args[0] == "chromaticity") return PlotChromaticity(rest);
  if (args[0] == "gamut") return PlotGamut(rest);
  throw UsageError{"unknown plot '" + args[0] + "' (spectrum, chromaticity or gamut)"};
}

}  // namespace

const Command kPlotCommand = {"plot", "SVG plots of spectra, the chromaticity diagram and a profile's gamut", kHelp,
                              Plot};

}  // namespace cli
