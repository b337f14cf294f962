// The SVG plots, rendered to PNG by rsvg-convert: their size, and pixels where the geometry
// puts a known line, point or gamut cell.
#include <png.h>

#include "cli_runner.h"

namespace {

using namespace clitest;

// Pixels are stored row by row from the top, four bytes each. At drops the fraction of its
// coordinates and ignores alpha. It does not check bounds, so the tests assert the image size
// before they sample.
struct Image {
  int width = 0, height = 0;
  std::vector<uint8_t> rgba;
  std::array<int, 3> At(double x, double y) const {
    // For example, (594, 54) in an image 900 wide starts at byte (54 * 900 + 594) * 4 = 196776.
    const size_t at = (static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4;
    return {rgba[at], rgba[at + 1], rgba[at + 2]};
  }
};

// The PNG is written beside the SVG, in the test's temporary directory. If the conversion or the
// reading of the header fails, the image returned has width and height 0, and the caller's size
// assertion stops the test before any pixel is read.
Image Render(const std::string& svg) {
  const std::string png = svg + ".png";
  Image image;
  if (std::system(("rsvg-convert " + svg + " -o " + png).c_str()) != 0) {
    ADD_FAILURE() << "rsvg-convert failed on " << svg;
    return image;
  }
  // libpng's simplified API wants the structure zeroed and its version set before the first call.
  png_image decoded{};
  decoded.version = PNG_IMAGE_VERSION;
  if (png_image_begin_read_from_file(&decoded, png.c_str()) == 0) {
    ADD_FAILURE() << "not a PNG: " << png;
    return image;
  }
  // The format must be set between the two read calls: it tells libpng what to convert to, and
  // PNG_IMAGE_SIZE below computes the buffer size from it.
  decoded.format = PNG_FORMAT_RGBA;
  image.width = static_cast<int>(decoded.width);
  image.height = static_cast<int>(decoded.height);
  image.rgba.resize(PNG_IMAGE_SIZE(decoded));
  if (png_image_finish_read(&decoded, nullptr, image.rgba.data(), 0, nullptr) == 0) ADD_FAILURE() << decoded.message;
  return image;
}

// All three channels must pass in both tests, so a saturated colour such as 255, 0, 0 counts as
// neither white nor dark.
bool White(const std::array<int, 3>& pixel) { return pixel[0] > 245 && pixel[1] > 245 && pixel[2] > 245; }
bool Dark(const std::array<int, 3>& pixel) { return pixel[0] < 90 && pixel[1] < 90 && pixel[2] < 90; }

TEST(CliPlot, SpectrumCurveAndSwatch) {
  TempDir dir;
  const std::string svg = dir.path() + "/grey.svg";
  const RunResult result = RunCli(Concat({"plot", "spectrum", "--output", svg, "--json"}, Samples("0.5")));
  ASSERT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(result.out, "{\"plot\":\"spectrum\",\"output\":\"" + svg + "\",\"width\":900,\"height\":420}\n");
  const Image image = Render(svg);
  ASSERT_EQ(image.width, 900);
  ASSERT_EQ(image.height, 420);
  // The swatch is the colour's monitor RGB, the curve at half height is drawn in it.
  const RunResult rgb = RunCli({"convert", "--from", "xyz", "--to", "rgb", "47.5121", "50", "54.3698"});
  // The XYZ converted here is half of the white 95.02414, 100, 108.73967, which is the colour of a
  // constant reflectance of 0.5.
  const std::vector<double> expected = Row(rgb.out, "RGB");
  ASSERT_EQ(expected.size(), 3u);
  const std::array<int, 3> swatch = image.At(594, 54);
  for (int c = 0; c < 3; ++c) EXPECT_EQ(swatch[c], expected[c]) << "channel " << c;
  // Reflectance 0.5 on a 0 to 1 axis from y 360 up to 40.
  const std::array<int, 3> curve = image.At(310, 200);
  for (int c = 0; c < 3; ++c) EXPECT_NEAR(curve[c], expected[c], 3) << "channel " << c;
  // At y 140 the reflectance axis reads (360 - 140) / 320 = 0.6875, well clear of the curve at
  // 0.5.
  EXPECT_TRUE(White(image.At(330, 140))) << "above the curve";
  // Without --output the SVG itself goes to standard output; rfind with position 0 tests for a
  // prefix.
  const RunResult stdout_svg = RunCli(Concat({"plot", "spectrum"}, Samples("0.5")));
  EXPECT_EQ(stdout_svg.out.rfind("<?xml", 0), 0u);
}

// Pixel coordinates of a chromaticity in the 600 x 650 diagram.
std::pair<double, double> Chroma(double x, double y) { return {50 + 625 * x, 600 - 625 * y}; }

TEST(CliPlot, ChromaticityLocusWhiteAndGamuts) {
  TempDir dir;
  const std::string svg = dir.path() + "/xy.svg";
  const std::string srgb = "/usr/share/color/argyll/ref/sRGB.icm";
  const RunResult result = RunCli({"plot", "chromaticity", "--monitor", "--profile", srgb, "--output", svg});
  ASSERT_EQ(result.status, 0) << result.err;
  const Image image = Render(svg);
  ASSERT_EQ(image.width, 600);
  ASSERT_EQ(image.height, 650);
  // 520 nm of the CIE 1931 table: x̄ 0.0633, ȳ 0.7100, z̄ 0.0782.
  const double sum = 0.0633 + 0.7100 + 0.0782;
  // The sum is 0.8515, so x = 0.0743 and y = 0.8338, which lands near pixel (96, 79).
  const auto [lx, ly] = Chroma(0.0633 / sum, 0.7100 / sum);
  EXPECT_TRUE(Dark(image.At(lx, ly))) << "the spectral locus at 520 nm";
  // The D65 white of the context.
  const auto [wx, wy] = Chroma(95.02414 / 303.76381, 100 / 303.76381);
  EXPECT_TRUE(Dark(image.At(wx, wy))) << "the white point";
  // The monitor model's red primary, drawn in blue.
  const auto [mx, my] = Chroma(0.6099, 0.3420);
  const std::array<int, 3> monitor = image.At(mx, my);
  // Only the lead of blue over red is tested, because smoothing at the corner may mix the line
  // with what lies under it; white or grey would still fail.
  EXPECT_GT(monitor[2], monitor[0] + 60) << "the monitor's red corner";
  // sRGB's red through the colour-matching module, drawn in red.
  const RunResult red = RunCli({"match", "--from", srgb, "--to", "xyz", "--intent", "relative", "--json", "255,0,0"});
  const std::vector<double> xyz = JsonArray(red.out, "output");
  ASSERT_EQ(xyz.size(), 3u) << red.out;
  // Dividing by the sum cancels the scale of the XYZ, so only the ratios of the reported values
  // matter.
  const double total = xyz[0] + xyz[1] + xyz[2];
  const auto [rx, ry] = Chroma(xyz[0] / total, xyz[1] / total);
  const std::array<int, 3> corner = image.At(rx, ry);
  EXPECT_GT(corner[0], corner[1] + 60) << "the profile's red corner";
  EXPECT_GT(corner[0], corner[2] + 60);
  // x + y is above 1 here, which would need a negative z, so no real colour lies at this point.
  EXPECT_TRUE(White(image.At(Chroma(0.75, 0.8).first, Chroma(0.75, 0.8).second))) << "outside the locus";
}

TEST(CliPlot, GamutCellsAgreeWithTheGamutCheck) {
  TempDir dir;
  const std::string svg = dir.path() + "/gamut.svg";
  const std::string cmyk = "/usr/share/color/icc/ghostscript/default_cmyk.icc";
  const RunResult result = RunCli({"plot", "gamut", "--profile", cmyk, "--output", svg});
  ASSERT_EQ(result.status, 0) << result.err;
  const Image image = Render(svg);
  ASSERT_EQ(image.width, 980);
  ASSERT_EQ(image.height, 370);
  struct Cell {
    int panel;  // L* 25, 50, 75
    int a, b;   // the cell's corner; its centre is 2 further
  };
  // The list mixes near-neutral cells with strongly coloured ones across the three panels, so that
  // both answers of the gamut check occur.
  const Cell cells[] = {{1, 0, 0},   {1, 20, -20},   {1, -30, 10}, {2, 0, 20},    {0, 0, 0},
                        {1, 100, -100}, {1, 60, 80}, {0, 60, 60}, {2, 0, -100}, {1, -60, -40}};
  int inside = 0, outside = 0;
  for (const Cell& cell : cells) {
    SCOPED_TRACE(std::to_string(cell.panel) + " " + std::to_string(cell.a) + " " + std::to_string(cell.b));
    const int lightness = 25 * (cell.panel + 1);
    // The query uses the cell's centre, not its corner, so that it asks about the same colour as
    // the pixel sampled below. For panel 1 and corner 20, -20 it sends Lab 50,22,-18.
    const RunResult check = RunCli({"match", "--from", "lab", "--to", cmyk, "--intent", "relative", "--json",
                                    std::to_string(lightness) + "," + std::to_string(cell.a + 2) + "," +
                                        std::to_string(cell.b + 2)});
    ASSERT_EQ(check.status, 0) << check.err;
    const bool out = check.out.find("\"outOfGamut\":true") != std::string::npos;
    // Panels are 300 pixels wide for 256 units of a* or b*, with 20 pixels between them. Panel 1
    // starts at 340, so the cell at 20, -20 is sampled at x = 340 + 150 * 300 / 256 = 515.8 and y
    // = 40 + 146 * 300 / 256 = 211.1. b* grows upwards, hence the reversed sign in y.
    const double left = 20 + cell.panel * 320.0;
    const double x = left + (cell.a + 128 + 2) * 300.0 / 256, y = 40 + (128 - cell.b - 2) * 300.0 / 256;
    // A cell is left white exactly when match reports its centre as out of gamut, so a painted
    // cell outside and a blank one inside both fail.
    EXPECT_EQ(White(image.At(x, y)), out);
    (out ? outside : inside) += 1;
  }
  // Without these minimums the loop could pass on cells of one kind alone, which a plot painted
  // all over or not at all would also satisfy.
  EXPECT_GE(inside, 4);
  EXPECT_GE(outside, 4);
}

// The cases cover a missing or unknown plot kind, a missing, unreadable or unsuitable profile, a
// spectrum one sample short of 32, and --json without --output, where the SVG would otherwise go
// to standard output.
TEST(CliPlot, BadInputWritesNothing) {
  TempDir dir;
  const std::string svg = dir.path() + "/none.svg";
  for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
           {"plot"},
           {"plot", "histogram"},
           {"plot", "gamut", "--output", svg},
           {"plot", "gamut", "--profile", dir.path() + "/missing.icc", "--output", svg},
           {"plot", "chromaticity", "--profile", "/usr/share/color/icc/Gray.icc", "--output", svg},
           Concat({"plot", "spectrum", "--output", svg}, Samples("0.5", 31)),
           Concat({"plot", "spectrum", "--json"}, Samples("0.5")),
       }) {
    SCOPED_TRACE(testing::PrintToString(args));
    const RunResult result = RunCli(args);
    EXPECT_EQ(result.status, 2);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(Lines(result.err).size(), 1u) << result.err;
  }
  // The cases that name an output share this one path, so a single check after the loop shows that
  // none of them created it.
  EXPECT_FALSE(fs::exists(svg));
}

}  // namespace
