// Runs the tintex CLI as a child process and checks what it prints and the status it exits with.
#include "cli_runner.h"

namespace {

using namespace clitest;
namespace fs = std::filesystem;

// Checks the tintex program from the outside: conversions, spectra, densities, colour differences,
// listings, and the making, reading and use of ICC profiles. Tests start it through RunCli, then
// look for exact pieces of text or read numbers back from a labelled row or a JSON array. Tables
// of cases share one loop, where SCOPED_TRACE names the arguments of a failing case. The
// CliLibraryDirectory tests load a private copy of the library, so that they can put preference
// and data files beside it. The two bad input tests fix how wrong arguments are reported: status
// 2, empty standard output and one line on standard error.
constexpr double kTextTolerance = 2e-4;  // the text output has four decimals
// XYZ of the D65 white, scaled so that Y is 100. The sum is 303.76381, which gives the
// chromaticity the tests expect: x = 95.02414 / 303.76381 = 0.312822 and y = 100 / 303.76381 =
// 0.329203.
const std::vector<double> kD65White = {95.02414, 100.0, 108.73967};

// One run of convert and the row it must print. The args follow the command name, and expected
// must match the row in length as well as in value. The tolerance is absolute and holds for each
// component; 0 asks for exactly the printed number.
struct ConvertCase {
  std::vector<std::string> args;
  std::string label;
  std::vector<double> expected;
  double tolerance = 1e-3;
};

// Runs the cases in order. A non-zero exit ends the loop, because ASSERT_EQ returns from this
// function, while a wrong value is recorded and the next case still runs. A label that the output
// lacks gives an empty row, which fails on its length. The array is passed by reference so that N
// is deduced from the table.
template <size_t N>
void ExpectConversions(const ConvertCase (&cases)[N]) {
  for (const ConvertCase& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.args));
    const RunResult result = RunCli(Concat({"convert"}, c.args));
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.err, "");
    ExpectNear(Row(result.out, c.label), c.expected, c.tolerance);
  }
}

// Without --from the numbers are read as XYZ, and space names are taken in either case, as LAB and
// XYZ show. The white of the chosen illuminant must come out as Lab 100, 0, 0, and the reverse,
// for D65 and for D50.
TEST(CliConvert, ShowsKnownValues) {
  // Most expected values can be worked by hand. Lab 50, 20, -30 has chroma sqrt(400 + 900) =
  // 36.055513 and hue 360 - 56.309932 = 303.690068. XYZ 1, 1, 1 gives U = 2/3, V = 1 and W = (-1 +
  // 3 + 1) / 2 = 1.5. An xyY colour with y = 0 cannot be divided by y; the result expected then is
  // x, Y and 1 - x - y, which is 0.3, 50, 0.7.
  const ConvertCase cases[] = {
      {{"--to", "lab", "95.02414", "100", "108.73967"}, "Lab", {100, 0, 0}},
      {{"--to", "luv", "95.02414", "100", "108.73967"}, "Luv", {100, 0, 0}},
      {{"--to", "xyy", "95.02414", "100", "108.73967"}, "xyY", {0.312822, 0.329203, 100}},
      {{"--from", "LAB", "--to", "XYZ", "100", "0", "0"}, "XYZ", kD65White},
      {{"--from", "lab", "--to", "lch", "50", "20", "-30"}, "LCh", {50, 36.055513, 303.690068}},
      {{"--from", "lchuv", "--to", "luv", "50", "10", "90"}, "Luv", {50, 0, 10}},
      {{"--from", "xyy", "--to", "xyz", "0.3", "0.0", "50"}, "XYZ", {0.3, 50, 0.7}},
      {{"--to", "uvw", "1", "1", "1"}, "UVW", {2.0 / 3.0, 1, 1.5}},
      {{"--from", "uvw", "--to", "xyz", "0.6666667", "1", "1.5"}, "XYZ", {1, 1, 1}},
      {{"--illuminant", "D50", "--to", "lab", "96.422", "100", "82.521"}, "Lab", {100, 0, 0}},
      {{"--illuminant", "D50", "--from", "lab", "--to", "xyz", "100", "0", "0"}, "XYZ", {96.422, 100, 82.521}},
  };
  ExpectConversions(cases);
}

// Covers the spaces that depend on a device or on an integer encoding. Those with whole-number
// results mostly use tolerance 0; cases that pass through rounded curves or four-decimal matrices
// get a wider one.
TEST(CliConvert, ShowsTheColourModels) {
  // RGB 128, 64, 32 has hue 60 * 32 / 96 = 20, saturation 96 / 160 = 0.6 and lightness 80 / 255.
  // HSV runs its hue over 256 steps, so green at 120 degrees is 256 / 3. HunterLab 50, 10, -5
  // gives Y = (50 / 10) squared = 25. MacXYZ scales 100 to 32768 and is held within 0 to 65535: 50
  // gives 16384, -1 gives 0 and 250 gives 65535. COLORREF keeps red in its lowest byte, so
  // 0x00FF8040 reads as 64, 128, 255.
  const ConvertCase cases[] = {
      // The default monitor's white.
      {{"--from", "rgb", "--to", "xyz", "255", "255", "255"}, "XYZ", {95.05, 100, 108.91}, 0.01},
      {{"--from", "RGB", "--to", "rgb", "0", "0", "0"}, "RGB", {0, 0, 0}, 0},
      {{"--from", "colorref", "--to", "rgb", "0x02030201"}, "RGB", {1, 2, 3}, 0},
      {{"--from", "colorref", "--to", "rgb", "0x00FF8040"}, "RGB", {64, 128, 255}, 0},
      {{"--from", "colorref", "--to", "rgb", "16777215"}, "RGB", {255, 255, 255}, 0},
      {{"--from", "rgb", "--to", "hsl", "255", "0", "0"}, "HSL", {0, 1, 0.5}, kTextTolerance},
      {{"--from", "rgb", "--to", "hsv", "0", "255", "0"}, "HSV", {256.0 / 3, 255, 255}, kTextTolerance},
      {{"--from", "rgb", "--to", "hsl", "128", "64", "32"}, "HSL", {20, 0.6, 80.0 / 255}, kTextTolerance},
      // An HSL record reaches RGB through XYZ and the monitor's 8-bit curves.
      {{"--from", "hsl", "--to", "rgb", "0", "1", "0.75"}, "RGB", {255, 128, 128}, 1},
      {{"--from", "hsv", "--to", "rgb", "42.6666667", "128", "200"}, "RGB", {200, 200, 100}, 0},
      {{"--from", "hunterlab", "--to", "xyz", "50", "10", "-5"}, "XYZ", {27.310924, 25, 33.732501}},
      {{"--to", "hunterlab", "27.310924", "25", "33.732501"}, "HunterLab", {50, 10, -5}},
      {{"--to", "cone", "100", "100", "100"}, "Cone", {66.54, 33.83, 0.801}},
      {{"--to", "atd", "20", "30", "40"}, "ATD", {79, -57, -26}, 0},
      {{"--to", "atd", "95.02414", "100", "108.73967"}, "ATD", {255, 0, 0}, 0},
      {{"--from", "atd", "--to", "xyz", "255", "0", "0"}, "XYZ", kD65White, 0.01},
      {{"--to", "atd-small", "95.02414", "100", "108.73967"}, "a-t-d", {255, 0, 0}},
      {{"--from", "metargb", "--to", "xyz", "255", "255", "255"}, "XYZ", kD65White},
      {{"--to", "metargb", "95.02414", "100", "108.73967"}, "MetaRGB", {254, 255, 255}, 0},
      // The four-decimal matrices put PAL's white a little off its constant.
      {{"--from", "pal", "--to", "xyz", "255", "255", "255"}, "XYZ", {95.02414, 100, 108.7397}, 0.15},
      {{"--from", "ntsc", "--to", "xyz", "0", "0", "0"}, "XYZ", {0, 0, 0}, 0},
      {{"--from", "photocd", "--to", "xyz", "255", "0", "0"}, "XYZ", {58.79, 28.96, 0}, 0.01},
      {{"--from", "cmyk", "--to", "rgb", "0", "0", "0", "0"}, "RGB", {255, 255, 255}, 0},
      {{"--from", "cmyk", "--to", "rgb", "1", "1", "1", "0"}, "RGB", {0, 0, 0}, 0},
      {{"--from", "cmyk", "--to", "cmyk", "0.5", "0.25", "0.2", "0.9"}, "CMYK", {0.5, 0.25, 0.2, 0.9}, 0},
      {{"--from", "rgb", "--to", "cmyk", "255", "255", "255"}, "CMYK", {0, 0, 0, 0}, 0},
      {{"--from", "rgb", "--to", "cmyk", "0", "51", "255"}, "CMYK", {1, 0.8, 0, 0}, kTextTolerance},
      {{"--to", "macxyz", "100", "50", "-1"}, "MacXYZ", {32768, 16384, 0}, 0},
      {{"--to", "macxyz", "250", "0", "0"}, "MacXYZ", {65535, 0, 0}, 0},
  };
  ExpectConversions(cases);
}

// The text form prints COLORREF as one hexadecimal word with 02 in the top byte, then blue, green
// and red. RGB 1, 2, 3 therefore becomes 0x02030201. The newlines in the search text pin the whole
// line, including its column spacing.
TEST(CliConvert, ShowsCOLORREFInHexadecimal) {
  const RunResult result = RunCli({"convert", "--from", "rgb", "--to", "colorref", "1", "2", "3"});
  ASSERT_EQ(result.status, 0) << result.err;
  EXPECT_NE(result.out.find("\nCOLORREF    0x02030201\n"), std::string::npos) << result.out;
  EXPECT_NE(result.out.find("input:      RGB 1 2 3\n"), std::string::npos) << result.out;
}

// Through COLORREF and back the monitor RGB comes out as it went in. Through CMYK it passes
// XYZ and the monitor's 8-bit curves twice (RGB to CMYK, CMYK to RGB), a level lost each time.
TEST(CliConvert, RoundTripsThroughCMYKAndCOLORREF) {
  for (const std::vector<std::string>& rgb :
       {std::vector<std::string>{"255", "255", "255"}, {"0", "0", "0"}, {"0", "51", "255"}, {"204", "102", "153"}}) {
    SCOPED_TRACE(testing::PrintToString(rgb));
    // One run yields both CMYK and COLORREF, so both ways back start from the same conversion.
    const RunResult forward = RunCli(Concat({"convert", "--json", "--from", "rgb", "--to", "cmyk,colorref"}, rgb));
    ASSERT_EQ(forward.status, 0) << forward.err;
    const std::vector<double> cmyk = JsonArray(forward.out, "CMYK");
    ASSERT_EQ(cmyk.size(), 4u) << forward.out;
    std::vector<std::string> cmyk_args;
    // std::to_string writes six decimals, enough to keep the ink fractions well below one RGB
    // level.
    for (const double value : cmyk) cmyk_args.push_back(std::to_string(value));
    const RunResult from_cmyk = RunCli(Concat({"convert", "--from", "cmyk", "--to", "rgb"}, cmyk_args));
    ASSERT_EQ(from_cmyk.status, 0) << from_cmyk.err;
    const std::vector<double> expected = {std::stod(rgb[0]), std::stod(rgb[1]), std::stod(rgb[2])};
    // The tolerance of 2 is one level for each of the two passes through the curves.
    ExpectNear(Row(from_cmyk.out, "RGB"), expected, 2);

    const std::vector<double> ref = JsonArray(forward.out, "COLORREF");
    ASSERT_EQ(ref.size(), 1u) << forward.out;
    // The cast drops the decimals that std::to_string would write for a double, because COLORREF
    // is given as a whole number. The way back must then match exactly, as this path only unpacks
    // bytes.
    const RunResult from_ref =
        RunCli({"convert", "--from", "colorref", "--to", "rgb", std::to_string(static_cast<long long>(ref[0]))});
    ASSERT_EQ(from_ref.status, 0) << from_ref.err;
    ExpectNear(Row(from_ref.out, "RGB"), expected, 0);
  }
}

// The search text has no decimal points, so a change to 1.0 or 1.0000 in an integer space would
// fail here. It also fixes the order of the keys: the conditions and input first, then the spaces
// as they were asked for.
TEST(CliConvert, JsonWritesIntegerSpacesAsIntegers) {
  const RunResult result = RunCli({"convert", "--json", "--from", "rgb", "--to", "rgb,atd,cmyk,colorref", "1", "2", "3"});
  ASSERT_EQ(result.status, 0) << result.err;
  EXPECT_NE(result.out.find("\"from\":\"RGB\",\"input\":[1,2,3],\"RGB\":[1,2,3],\"ATD\":["), std::string::npos)
      << result.out;
  // JSON has no hexadecimal numbers, so COLORREF appears in decimal: 0x02030201 = 2 * 16777216 + 3
  // * 65536 + 2 * 256 + 1 = 33751553. The closing brace shows that it is the last member.
  EXPECT_NE(result.out.find("\"COLORREF\":[33751553]}"), std::string::npos) << result.out;
  EXPECT_EQ(JsonArray(result.out, "ATD").size(), 3u);
  EXPECT_EQ(JsonArray(result.out, "CMYK").size(), 4u);
}

// With no --to the program prints all the spaces named here. Row compares the whole first word, so
// the Lab and HunterLab rows are told apart. A new space with three components belongs in the list
// of labels.
TEST(CliConvert, ShowsEverySpaceByDefaultAndKeepsTheInput) {
  const RunResult result = RunCli({"convert", "--from", "lab", "50", "20", "-30"});
  ASSERT_EQ(result.status, 0) << result.err;
  for (const char* label : {"XYZ", "xyY", "Lab", "LCh", "Luv", "LCh(uv)", "UVW", "RGB", "HSL", "HSV", "HunterLab",
                            "Cone", "ATD", "a-t-d", "NTSC", "PAL", "PhotoCD", "MetaRGB", "MacXYZ"})
    EXPECT_EQ(Row(result.out, label).size(), 3u) << label;
  EXPECT_EQ(Row(result.out, "CMYK").size(), 4u);
  // COLORREF is looked for as text because its row holds one hexadecimal word, not a set of
  // decimal numbers.
  EXPECT_NE(result.out.find("\nCOLORREF    0x02"), std::string::npos) << result.out;
  ExpectNear(Row(result.out, "Lab"), {50, 20, -30}, kTextTolerance);
  EXPECT_NE(result.out.find("illuminant: D65 (D65 - Proofing Illuminant)"), std::string::npos) << result.out;
  EXPECT_NE(result.out.find("observer:   CIE1931"), std::string::npos) << result.out;
}

// A space named twice is printed at its first place and not again, and the order is that of the
// --to list rather than a fixed one.
TEST(CliConvert, ListsAskedSpacesOnceInTheOrderGiven) {
  const RunResult result = RunCli({"convert", "--to", "uvw,Lab,uvw", "1", "1", "1"});
  ASSERT_EQ(result.status, 0) << result.err;
  const size_t uvw = result.out.find("UVW");
  const size_t lab = result.out.find("Lab");
  ASSERT_NE(uvw, std::string::npos);
  EXPECT_GT(lab, uvw);
  // The search starts one character after the first hit, so another UVW anywhere later in the
  // output fails the test.
  EXPECT_EQ(result.out.find("UVW", uvw + 1), std::string::npos);
  // XYZ is the input space here but was not asked for, so it gets no row. The line that repeats
  // the input starts with the word input: and is not mistaken for one.
  EXPECT_TRUE(Row(result.out, "XYZ").empty());
}

TEST(CliConvert, AcceptsTheLoadedObserverInAnyCase) {
  const RunResult result = RunCli({"convert", "--observer", "cie1931", "--to", "lab", "95.02414", "100", "108.73967"});
  ASSERT_EQ(result.status, 0) << result.err;
  ExpectNear(Row(result.out, "Lab"), {100, 0, 0}, 1e-3);
}

// An observer other than the loaded one is an argument error with status 2, and nothing is
// converted. The message must name the observer that can be used, in quotes.
TEST(CliConvert, RefusesTheObserverTheLibraryDidNotLoad) {
  const RunResult result = RunCli({"convert", "--observer", "CIE1964", "1", "1", "1"});
  EXPECT_EQ(result.status, 2);
  EXPECT_NE(result.err.find("\"CIE1931\""), std::string::npos) << result.err;
  EXPECT_EQ(result.out, "");
}

// Checks the whole shape of the JSON form: one object on one line, ended by a newline, so that a
// reader can take the output line by line.
TEST(CliConvert, JsonHoldsConditionsInputAndSpaces) {
  const RunResult result = RunCli({"convert", "--json", "--from", "lab", "50", "20", "-30"});
  ASSERT_EQ(result.status, 0) << result.err;
  ASSERT_EQ(result.out.front(), '{');
  EXPECT_EQ(result.out.substr(result.out.size() - 2), "}\n");
  EXPECT_EQ(Lines(result.out).size(), 1u);
  for (const char* pair : {"\"illuminant\":\"D65\"", "\"illuminantName\":\"D65 - Proofing Illuminant\"",
                           "\"observer\":\"CIE1931\"", "\"from\":\"Lab\""})
    EXPECT_NE(result.out.find(pair), std::string::npos) << pair << " in " << result.out;
  // Tolerance 0 here and for Lab: JSON must give back the input numbers unrounded, where the text
  // form is held to four decimals.
  ExpectNear(JsonArray(result.out, "input"), {50, 20, -30}, 0);
  ExpectNear(JsonArray(result.out, "Lab"), {50, 20, -30}, 0);
  ExpectNear(JsonArray(result.out, "LCh"), {50, 36.055513, 303.690068}, 1e-3);
  for (const char* key : {"XYZ", "xyY", "Luv", "LCh(uv)", "UVW"}) EXPECT_EQ(JsonArray(result.out, key).size(), 3u) << key;
}

// A reflectance of 1 in all 32 samples returns the light of the illuminant unchanged. The XYZ must
// then be the D65 white itself, Lab must be 100, 0, 0, and the correlated colour temperature is
// that of the illuminant, printed as a whole number.
TEST(CliSpectrum, IntegratesThePerfectReflector) {
  const RunResult result = RunCli(Concat({"spectrum"}, Samples("1")));
  ASSERT_EQ(result.status, 0) << result.err;
  ExpectNear(Row(result.out, "XYZ"), kD65White, kTextTolerance);
  ExpectNear(Row(result.out, "xyY"), {0.312822, 0.329203, 100}, kTextTolerance);
  ExpectNear(Row(result.out, "Lab"), {100, 0, 0}, kTextTolerance);
  ExpectNear(Row(result.out, "CCT"), {6490}, 0);
}

// The same perfect reflector as in the D65 test, so that the illuminant alone accounts for the
// change: the white moves and the colour temperature falls from 6490 to 5008.
TEST(CliSpectrum, FollowsTheIlluminant) {
  const RunResult result = RunCli(Concat({"spectrum", "--illuminant", "D50"}, Samples("1.0")));
  ASSERT_EQ(result.status, 0) << result.err;
  EXPECT_NE(result.out.find("illuminant: D50 (D50 - Proofing Illuminant)"), std::string::npos) << result.out;
  // D50 integrates with its stored weighting table, whose sums lie within 0.01 of the D50 white.
  ExpectNear(Row(result.out, "XYZ"), {96.422, 100, 82.521}, 0.01);
  ExpectNear(Row(result.out, "CCT"), {5008}, 0);
}

// Half the reflectance halves X, Y and Z. With equal ratios to the white, a and b are 0 and L =
// 116 * cbrt(0.5) - 16 = 76.069261. The newline after the last field must not count as another
// sample.
TEST(CliSpectrum, ReadsTheTabSeparatedFile) {
  TempDir dir;
  const std::string path = dir.Write("grey.txt", Repeat("0.5", 32, "\t") + "\n");
  const RunResult result = RunCli({"spectrum", "--input", path});
  ASSERT_EQ(result.status, 0) << result.err;
  ExpectNear(Row(result.out, "XYZ"), {kD65White[0] / 2, 50, kD65White[2] / 2}, kTextTolerance);
  ExpectNear(Row(result.out, "Lab"), {76.069261, 0, 0}, kTextTolerance);
}

// The spectrum text that follows the "estimate of XYZ" line.
std::string EstimateText(const std::string& out) {
  const std::vector<std::string> lines = Lines(out);
  // The loop ends one line early because the spectrum stands on the line after the heading.
  // Writing the bound as i + 1 also keeps it right when there are no lines at all.
  for (size_t i = 0; i + 1 < lines.size(); ++i)
    if (lines[i].rfind("estimate of XYZ", 0) == 0) return lines[i + 1];
  ADD_FAILURE() << "no estimate in " << out;
  return "";
}

// Zero is written as "0." with no digit after the point, 32 times with tabs between. The three
// numbers after --estimate are an XYZ to estimate from, so without samples there is no integration
// and no XYZ row.
TEST(CliSpectrum, EstimateOfBlackIsTheZeroSpectrum) {
  const RunResult result = RunCli({"spectrum", "--estimate", "0", "0", "0"});
  ASSERT_EQ(result.status, 0) << result.err;
  EXPECT_TRUE(Row(result.out, "XYZ").empty()) << "no samples given, so no integration shown";
  EXPECT_EQ(EstimateText(result.out), Repeat("0.", 32, "\t"));
}

// Takes the printed estimate through both ways of giving samples. The text must split into exactly
// 32 fields, each a reflectance between 0 and 1, and the file and the argument list must lead to
// identical output.
TEST(CliSpectrum, EstimateTextReadsBackAsTheSameSpectrum) {
  const RunResult estimate = RunCli({"spectrum", "--estimate", "30", "25", "20"});
  ASSERT_EQ(estimate.status, 0) << estimate.err;
  const std::string text = EstimateText(estimate.out);
  std::vector<std::string> samples;
  std::istringstream fields(text);
  for (std::string field; std::getline(fields, field, '\t');) samples.push_back(field);
  ASSERT_EQ(samples.size(), 32u) << text;
  for (const std::string& sample : samples) {
    EXPECT_GE(std::stod(sample), 0.0) << sample;
    EXPECT_LE(std::stod(sample), 1.0) << sample;
  }

  TempDir dir;
  // The text is written without a final newline, so this also covers a last field that ends with
  // the file.
  const RunResult from_file = RunCli({"spectrum", "--input", dir.Write("estimate.txt", text)});
  const RunResult from_args = RunCli(Concat({"spectrum"}, samples));
  ASSERT_EQ(from_file.status, 0) << from_file.err;
  ASSERT_EQ(from_args.status, 0) << from_args.err;
  EXPECT_EQ(from_file.out, from_args.out);
  EXPECT_EQ(Row(from_file.out, "XYZ").size(), 3u);
}

// One run may both integrate samples and estimate a spectrum; it then prints two JSON objects,
// each on its own line.
TEST(CliSpectrum, JsonHoldsTheIntegrationAndTheEstimate) {
  const RunResult result = RunCli(Concat({"spectrum", "--json", "--estimate", "30", "25", "20"}, Samples("1")));
  ASSERT_EQ(result.status, 0) << result.err;
  ASSERT_EQ(result.out.front(), '{');
  EXPECT_EQ(Lines(result.out).size(), 2u) << "one object for the spectrum, one for the estimate";
  // JsonArray takes the first match. The estimate holds an XYZ array of its own, 30, 25, 20, so
  // this check also needs the integration to be printed first.
  ExpectNear(JsonArray(result.out, "XYZ"), kD65White, 1e-3);
  ExpectNear(JsonArray(result.out, "Lab"), {100, 0, 0}, 1e-3);
  EXPECT_NE(result.out.find("\"cct\":6490"), std::string::npos) << result.out;
  EXPECT_NE(result.out.find("\"estimate\":{\"XYZ\":[30,25,20],\"spectrum\":\""), std::string::npos) << result.out;
  // The string searched for is a backslash followed by the letter t, not a tab character. A raw
  // tab inside a JSON string would be invalid.
  EXPECT_NE(result.out.find("\\t"), std::string::npos) << "the tabs of the spectrum text are escaped";
  EXPECT_EQ(JsonArray(result.out, "samples").size(), 32u);
}

TEST(CliIlluminants, ListsTheBuiltInOnesAndMarksTheCurrent) {
  const RunResult result = RunCli({"illuminants"});
  ASSERT_EQ(result.status, 0) << result.err;
  const std::vector<std::string> lines = Lines(result.out);
  // At least two, not exactly two: illuminant files lying beside the library add lines after the
  // built-in ones.
  ASSERT_GE(lines.size(), 2u);
  // Compared in full, so the star, the index and the column widths are all fixed. The star marks
  // the current illuminant, and the other lines have a space in its place.
  EXPECT_EQ(lines[0], "*   0  D65          D65 - Proofing Illuminant");
  EXPECT_EQ(lines[1], "    1  D50          D50 - Proofing Illuminant");
}

TEST(CliIlluminants, Json) {
  const RunResult result = RunCli({"illuminants", "--json"});
  ASSERT_EQ(result.status, 0) << result.err;
  // rfind with position 0 can match at the very start only, which makes it a prefix test. The same
  // form is used throughout these tests.
  EXPECT_EQ(result.out.rfind("{\"current\":\"D65\",\"illuminants\":[", 0), 0u) << result.out;
  EXPECT_NE(result.out.find("{\"index\":0,\"tag\":\"D65\",\"name\":\"D65 - Proofing Illuminant\",\"current\":true}"),
            std::string::npos)
      << result.out;
  EXPECT_NE(result.out.find("{\"index\":1,\"tag\":\"D50\",\"name\":\"D50 - Proofing Illuminant\",\"current\":false}"),
            std::string::npos)
      << result.out;
}

// One run of delta-e. The args hold any options, then the components of the standard, then those
// of the sample. The label names the row of the formula, which holds a single number.
struct DeltaECase {
  std::vector<std::string> args;
  std::string label;
  double expected;
};

// Without options the colours are Lab and the formula is dE*ab. Lab 50, 0, 0 against 50, 3, 4
// differs by sqrt(9 + 16) = 5. The Luv pair differs by 1, 2 and 2, which gives sqrt(1 + 4 + 4) =
// 3. For CMC the same 5 is divided by 0.638, about 7.837. A colour against itself gives 0 in any
// space, and CMYK takes eight numbers, four for each colour.
TEST(CliDeltaE, ShowsKnownDifferences) {
  const DeltaECase cases[] = {
      {{"50", "0", "0", "50", "3", "4"}, "dE*ab", 5},
      {{"--formula", "LAB", "50", "0", "0", "50", "3", "4"}, "dE*ab", 5},
      {{"--formula", "luv", "--from", "luv", "50", "10", "10", "51", "12", "12"}, "dE*uv", 3},
      // A neutral standard: S_H = S_C = 0.638 and the lightness term vanishes.
      {{"--formula", "cmc", "50", "0", "0", "50", "3", "4"}, "dE-CMC", 5 / 0.638},
      {{"--formula", "cmc", "--from", "xyz", "20", "30", "40", "20", "30", "40"}, "dE-CMC", 0},
      {{"--from", "rgb", "10", "20", "30", "10", "20", "30"}, "dE*ab", 0},
      {{"--from", "cmyk", "0", "0", "0", "0", "0", "0", "0", "1"}, "dE*ab", 0},
  };
  for (const DeltaECase& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.args));
    const RunResult result = RunCli(Concat({"delta-e"}, c.args));
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.err, "");
    ExpectNear(Row(result.out, c.label), {c.expected}, kTextTolerance);
  }
}

// The output must repeat the two colours in the order given, the first as the standard. That order
// matters for one formula only, which the swapped run shows.
TEST(CliDeltaE, AllFormulasAndTheStandardComesFirst) {
  const RunResult result = RunCli({"delta-e", "--formula", "all", "50", "0", "0", "60", "3", "4"});
  ASSERT_EQ(result.status, 0) << result.err;
  EXPECT_NE(result.out.find("standard:   Lab 50.0000 0.0000 0.0000\nsample:     Lab 60.0000 3.0000 4.0000\n"),
            std::string::npos)
      << result.out;
  EXPECT_EQ(Row(result.out, "dE*ab").size(), 1u);
  EXPECT_EQ(Row(result.out, "dE*uv").size(), 1u);
  // Asserted rather than expected, because the value at index 0 of this row is read further down.
  ASSERT_EQ(Row(result.out, "dE-CMC").size(), 1u);
  const RunResult swapped = RunCli({"delta-e", "--formula", "all", "60", "3", "4", "50", "0", "0"});
  ASSERT_EQ(swapped.status, 0) << swapped.err;
  // dE*ab and dE*uv are plain distances, so swapping the colours must print exactly the same
  // number.
  ExpectNear(Row(swapped.out, "dE*ab"), Row(result.out, "dE*ab"), 0);
  ExpectNear(Row(swapped.out, "dE*uv"), Row(result.out, "dE*uv"), 0);
  EXPECT_GT(std::abs(Row(swapped.out, "dE-CMC")[0] - Row(result.out, "dE-CMC")[0]), 0.01)
      << "CMC weighs by the standard";
}

TEST(CliDeltaE, Json) {
  const RunResult result = RunCli({"delta-e", "--json", "--formula", "all", "50", "0", "0", "50", "3", "4"});
  ASSERT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(Lines(result.out).size(), 1u);
  // The preferred member tells which formula the preferences choose, whatever --formula asks for.
  // The lab value is fixed as the bare number 5, with no decimals.
  EXPECT_NE(result.out.find("\"from\":\"Lab\",\"standard\":[50,0,0],\"sample\":[50,3,4],\"preferred\":\"lab\","
                            "\"deltaE\":{\"lab\":5,\"luv\":"),
            std::string::npos)
      << result.out;
  const size_t cmc = result.out.find("\"cmc\":");
  ASSERT_NE(cmc, std::string::npos) << result.out;
  // The 6 is the length of the key with its quotes and colon. std::stod stops at the character
  // after the number, so the rest of the object does no harm. JSON carries more digits than the
  // text form, hence the closer tolerance.
  EXPECT_NEAR(std::stod(result.out.substr(cmc + 6)), 5 / 0.638, 1e-6);
  const RunResult one = RunCli({"delta-e", "--json", "50", "0", "0", "50", "3", "4"});
  ASSERT_EQ(one.status, 0) << one.err;
  // Without --formula the deltaE object holds the preferred formula alone, as the two closing
  // braces right after the 5 show.
  EXPECT_NE(one.out.find("\"deltaE\":{\"lab\":5}}"), std::string::npos) << one.out;
}

// The order is part of the contract, since the index printed in front of each filter comes from
// it. The exact count of 4 holds with no CSF files beside the built library; such files would add
// lines after these.
TEST(CliFilters, ListsTheBuiltInStatusesInRegistrationOrder) {
  const RunResult result = RunCli({"filters"});
  ASSERT_EQ(result.status, 0) << result.err;
  const std::vector<std::string> lines = Lines(result.out);
  ASSERT_EQ(lines.size(), 4u) << result.out;
  EXPECT_EQ(lines[0], "  0  DFST  Status T         Status T C (Cyan), M (Magenta), Y (Yellow), K (Visual)");
  EXPECT_EQ(lines[1].rfind("  1  DFSM  Status M         Status M C (Cyan), M", 0), 0u) << lines[1];
  EXPECT_EQ(lines[2].rfind("  2  DFSE  Status E         Status E C (Cyan), M", 0), 0u) << lines[2];
  EXPECT_EQ(lines[3].rfind("  3  DFSA  Status A         Status A C (Cyan), M", 0), 0u) << lines[3];

  const RunResult json = RunCli({"filters", "--json"});
  ASSERT_EQ(json.status, 0) << json.err;
  // Fixes the first filter in full, with each channel's title and name, and the start of the
  // second. The remaining two are looked up by index, tag and name below.
  EXPECT_EQ(json.out.rfind("{\"filters\":[{\"index\":0,\"tag\":\"DFST\",\"name\":\"Status T\",\"channels\":["
                           "{\"title\":\"Status T C\",\"name\":\"Cyan\"},{\"title\":\"M\",\"name\":\"Magenta\"},"
                           "{\"title\":\"Y\",\"name\":\"Yellow\"},{\"title\":\"K\",\"name\":\"Visual\"}]},"
                           "{\"index\":1,\"tag\":\"DFSM\",",
                           0),
            0u)
      << json.out;
  const size_t e = json.out.find("{\"index\":2,\"tag\":\"DFSE\",\"name\":\"Status E\"");
  const size_t a = json.out.find("{\"index\":3,\"tag\":\"DFSA\",\"name\":\"Status A\"");
  EXPECT_NE(e, std::string::npos) << json.out;
  EXPECT_NE(a, std::string::npos) << json.out;
}

// The reflectance and density at the end of each channel row of the text output.
std::vector<std::pair<double, double>> DensityRows(const std::string& text) {
  std::vector<std::pair<double, double>> rows;
  for (const std::string& line : Lines(text)) {
    std::istringstream words(line);
    std::vector<std::string> fields;
    for (std::string word; words >> word;) fields.push_back(word);
    // Channel rows are known by a first field made of digits alone. This passes over the filter
    // line and other text, as well as rows too short to hold an index, a label and two numbers.
    if (fields.size() < 4 || fields[0].find_first_not_of("0123456789") != std::string::npos) continue;
    // Counted from the end, because titles differ in their number of words: "Status T C" is three
    // fields and "M" is one.
    rows.emplace_back(std::stod(fields[fields.size() - 2]), std::stod(fields.back()));
  }
  return rows;
}

// One run of density with samples that are all alike, so that the same reflectance and density are
// expected of each channel.
struct DensityCase {
  std::vector<std::string> args;
  std::string filter;  // the "filter:" line
  double reflectance;
  double density;
};

// Density is -log10 of the reflectance: 1 gives 0, 0.1 gives 1 and 0.01 gives 2. A reflectance of
// 0 has no logarithm and is reported as 6. Equal samples make the result independent of the
// channel weights. The filter may be named by its status letter in either case or by its full tag;
// with no --status it is Status T.
TEST(CliDensity, PerChannelOfTheChosenFilter) {
  const DensityCase cases[] = {
      {Samples("1.0"), "filter: DFST (Status T)", 1, 0},
      {Concat({"--status", "T"}, Samples("1")), "filter: DFST (Status T)", 1, 0},
      {Concat({"--status", "m"}, Samples("0.1")), "filter: DFSM (Status M)", 0.1, 1},
      {Concat({"--status", "DFSE"}, Samples("0.01")), "filter: DFSE (Status E)", 0.01, 2},
      {Concat({"--status", "A"}, Samples("0")), "filter: DFSA (Status A)", 0, 6},
  };
  for (const DensityCase& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.args));
    const RunResult result = RunCli(Concat({"density"}, c.args));
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.err, "");
    ASSERT_FALSE(Lines(result.out).empty());
    EXPECT_EQ(Lines(result.out)[0], c.filter);
    const std::vector<std::pair<double, double>> rows = DensityRows(result.out);
    ASSERT_EQ(rows.size(), 4u) << result.out;
    for (const auto& [reflectance, density] : rows) {
      EXPECT_NEAR(reflectance, c.reflectance, kTextTolerance);
      EXPECT_NEAR(density, c.density, kTextTolerance);
    }
  }
}

TEST(CliDensity, WeighsTheSamplesOfTheChannel) {
  // Only the first samples carry weight in the yellow row of Status T, none in its cyan row.
  std::vector<std::string> samples = Samples("1");
  // The first 16 samples reflect 0.1 and the other 16 reflect 1. A channel weighted wholly within
  // the first half must show density 1, and one wholly within the second half density 0.
  for (int i = 0; i < 16; ++i) samples[i] = "0.1";
  const RunResult result = RunCli(Concat({"density"}, samples));
  ASSERT_EQ(result.status, 0) << result.err;
  const std::vector<std::pair<double, double>> rows = DensityRows(result.out);
  ASSERT_EQ(rows.size(), 4u) << result.out;
  // The rows follow the channel order cyan, magenta, yellow, visual. Visual has weight on the dark
  // half as well, so its density lies above 0.
  EXPECT_NEAR(rows[0].second, 0, kTextTolerance) << "cyan";
  EXPECT_NEAR(rows[2].second, 1, kTextTolerance) << "yellow";
  EXPECT_GT(rows[3].second, 0.01) << "visual";
}

// The samples come from a file in the same tab-separated form that spectrum reads. The JSON names
// the filter once, then numbers the channels from 0 to 3, and the last check makes sure that no
// fifth one follows.
TEST(CliDensity, ReadsTheFileAndWritesJson) {
  TempDir dir;
  const std::string path = dir.Write("grey.txt", Repeat("0.1", 32, "\t") + "\n");
  const RunResult result = RunCli({"density", "--json", "--input", path});
  ASSERT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(Lines(result.out).size(), 1u);
  EXPECT_EQ(result.out.rfind("{\"filter\":{\"index\":0,\"tag\":\"DFST\",\"name\":\"Status T\"},\"channels\":["
                             "{\"channel\":0,\"title\":\"Status T C\",\"name\":\"Cyan\",\"reflectance\":",
                             0),
            0u)
      << result.out;
  EXPECT_NE(result.out.find("{\"channel\":3,\"title\":\"K\",\"name\":\"Visual\",\"reflectance\":"), std::string::npos)
      << result.out;
  EXPECT_EQ(result.out.find("{\"channel\":4"), std::string::npos) << result.out;
}

TEST(CliReport, ShowsMonitorRGBAndStatusTDensities) {
  const RunResult report = RunCli({"report"});
  ASSERT_EQ(report.status, 0) << report.err;
  const std::vector<double> rgb = Row(report.out, "RGB");
  ASSERT_EQ(rgb.size(), 3u) << report.out;
  // Builds the expected COLORREF line from the RGB row of the same report, in the order blue,
  // green, red after the 02 byte. The two rows must agree whatever colour the report shows. For
  // RGB 1, 2, 3 the line would read 0x02030201.
  char colorref[32];
  std::snprintf(colorref, sizeof colorref, "\nCOLORREF    0x02%02X%02X%02X\n", static_cast<int>(rgb[2]),
                static_cast<int>(rgb[1]), static_cast<int>(rgb[0]));
  EXPECT_NE(report.out.find(colorref), std::string::npos) << report.out;
  EXPECT_NE(report.out.find("\ndensity (Status T): Cyan 0.0000 Magenta 0.0000 Yellow 0.0000 Visual 0.0000\n"),
            std::string::npos)
      << report.out;
  EXPECT_TRUE(Row(report.out, "CMYK").empty()) << "the report stays short";
}

// A copy of the library in its own directory, with the preferences and illuminant files a scenario needs.
class CliLibraryDirectory : public testing::Test {
 protected:
  void SetUp() override {
    // Without a directory the copies below would go to the wrong place. A fatal failure in SetUp
    // also keeps the test body from running.
    ASSERT_FALSE(dir_.path().empty());
    // The copy must bear this name, because it is the one the dynamic loader looks for in the
    // directory that LD_LIBRARY_PATH names. The library takes its data directory from where it was
    // loaded, as the report test below shows, so files written beside the copy are found.
    fs::copy_file(TINTEX_LIBRARY_PATH, fs::path(dir_.path()) / "libtintex.so.1");
    fs::copy_file(TINTEX_CMM_PATH, fs::path(dir_.path()) / fs::path(TINTEX_CMM_PATH).filename());
  }
  TempDir dir_;
};

// D50 is made current by the preferences, and a third illuminant comes from a file. Its tag is the
// file name without the extension, and its display name is the quoted text of the first line.
TEST_F(CliLibraryDirectory, PreferredIlluminantIsCurrentAndFileNamesAreEscaped) {
  dir_.Write("VUDEREV.INI", "[general]\nilluminant=D50\n");
  // In the file the name holds a real tab and a single backslash. Text output must print both as
  // they are, while JSON must write them as escapes, which is why the expected JSON below has
  // doubled backslashes.
  dir_.Write("Q.CSI", "CIEI \"tab\there \\ and back\"\n" + Repeat("1.0", 32, "\n") + "\n");
  const RunResult text = RunCli({"illuminants"}, dir_.path());
  ASSERT_EQ(text.status, 0) << text.err;
  const std::vector<std::string> lines = Lines(text.out);
  ASSERT_EQ(lines.size(), 3u) << text.out;
  EXPECT_EQ(lines[1], "*   1  D50          D50 - Proofing Illuminant");
  EXPECT_EQ(lines[2], "    2  Q            tab\there \\ and back");

  const RunResult json = RunCli({"illuminants", "--json"}, dir_.path());
  ASSERT_EQ(json.status, 0) << json.err;
  EXPECT_NE(json.out.find("\"current\":\"D50\""), std::string::npos) << json.out;
  EXPECT_NE(json.out.find("{\"index\":2,\"tag\":\"Q\",\"name\":\"tab\\there \\\\ and back\",\"current\":false}"),
            std::string::npos)
      << json.out;

  // The report must show the private directory as its data directory; this proves that the copied
  // library was loaded and not the built one.
  const RunResult report = RunCli({"report"}, dir_.path());
  ASSERT_EQ(report.status, 0) << report.err;
  EXPECT_NE(report.out.find("data directory: " + dir_.path() + "\n"), std::string::npos) << report.out;
  EXPECT_NE(report.out.find("illuminant: D50 (D50 - Proofing Illuminant)"), std::string::npos) << report.out;
}

TEST_F(CliLibraryDirectory, DeltaELeavesThePreferencesAsTheyWere) {
  // A comment, indentation, spaces around one equals sign and a capital letter: details that would
  // hardly survive if the program parsed and rewrote the file. The formula is set to CMC so that
  // it differs from the default.
  const std::string preferences = "; kept as written\n[General]\n  DeltaESpace = CMC\nilluminant=D65\n";
  const std::string path = dir_.Write("VUDEREV.INI", preferences);
  const auto written = fs::last_write_time(path);
  const auto listing = [&] {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir_.path())) names.push_back(entry.path().filename().string());
    // Directory iteration has no fixed order, so the names are sorted to make the two listings
    // comparable.
    std::sort(names.begin(), names.end());
    return names;
  };
  const std::vector<std::string> before = listing();

  // No --formula, so the preference decides: a CMC row and no dE*ab row.
  const RunResult preferred = RunCli({"delta-e", "50", "0", "0", "50", "3", "4"}, dir_.path());
  ASSERT_EQ(preferred.status, 0) << preferred.err;
  ExpectNear(Row(preferred.out, "dE-CMC"), {5 / 0.638}, kTextTolerance);
  EXPECT_TRUE(Row(preferred.out, "dE*ab").empty()) << preferred.out;
  // Asking for a formula on the command line changes what is calculated but not what is preferred.
  // Each run must still report cmc, so no earlier run can have stored its own choice.
  for (const char* formula : {"lab", "luv", "all"}) {
    const RunResult result = RunCli({"delta-e", "--json", "--formula", formula, "50", "0", "0", "50", "3", "4"},
                                    dir_.path());
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_NE(result.out.find("\"preferred\":\"cmc\""), std::string::npos) << result.out;
  }

  std::ifstream file(path, std::ios::binary);
  const std::string after((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  // Three separate checks: the contents are the same, the file was not rewritten with equal
  // contents, and no backup or temporary file was left beside it.
  EXPECT_EQ(after, preferences);
  EXPECT_EQ(fs::last_write_time(path), written);
  EXPECT_EQ(listing(), before);
}

TEST_F(CliLibraryDirectory, FiltersOfCSFFilesAreListedAndFoundByTag) {
  // Two weighting rows that split the 32 samples into halves: left weighs the first 16 and right
  // the last 16, so each channel sees one half of the spectrum alone.
  const std::string left = Repeat("1", 16, " ") + " " + Repeat("0", 16, " ");
  const std::string right = Repeat("0", 16, " ") + " " + Repeat("1", 16, " ");
  dir_.Write("HALVES.CSF", "DNRS tag QTST name \"Halves\" filter_channels \"2\" filter_items \"32\"\n"
                           "channel_data \"" + left + "\" channel_title \"Q1\" channel_format \"#0.00\" channel_name \"Left\"\n"
                           "channel_data \"" + right + "\" channel_title \"Q2\" channel_format \"#0.00\" channel_name \"Right\"\n");
  const RunResult filters = RunCli({"filters"}, dir_.path());
  ASSERT_EQ(filters.status, 0) << filters.err;
  const std::vector<std::string> lines = Lines(filters.out);
  ASSERT_EQ(lines.size(), 5u) << filters.out;
  // Filters from files follow the four built-in ones, so this one gets index 4. Channels are
  // listed as title, then name in brackets.
  EXPECT_EQ(lines[4], "  4  QTST  Halves           Q1 (Left), Q2 (Right)");

  std::vector<std::string> samples = Samples("1");
  // Dark in the first half, white in the second. The left channel averages to 16 * 0.1 / 16 = 0.1,
  // density 1, and the right one to 1, density 0. This shows that the weights are divided by their
  // sum.
  for (int i = 0; i < 16; ++i) samples[i] = "0.1";
  const RunResult density = RunCli(Concat({"density", "--status", "QTST"}, samples), dir_.path());
  ASSERT_EQ(density.status, 0) << density.err;
  ASSERT_FALSE(Lines(density.out).empty());
  EXPECT_EQ(Lines(density.out)[0], "filter: QTST (Halves)");
  const std::vector<std::pair<double, double>> rows = DensityRows(density.out);
  ASSERT_EQ(rows.size(), 2u) << density.out;
  EXPECT_NEAR(rows[0].first, 0.1, kTextTolerance);
  EXPECT_NEAR(rows[0].second, 1, kTextTolerance);
  EXPECT_NEAR(rows[1].first, 1, kTextTolerance);
  EXPECT_NEAR(rows[1].second, 0, kTextTolerance);
}

// An illuminant entry with no value makes the library's set-up fail. The program must then stop
// with status 1, which sets this apart from the status 2 of bad arguments, and print nothing that
// could pass for a result.
TEST_F(CliLibraryDirectory, FailedSetUpIsReportedNotUsed) {
  dir_.Write("VUDEREV.INI", "[general]\nilluminant=\n");
  const RunResult result = RunCli({"illuminants"}, dir_.path());
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.out, "");
  EXPECT_NE(result.err.find("tintex: the library could not set up its colour context"), std::string::npos)
      << result.err;
}

TEST(CliReport, ShowsTheLibraryTheTableAndTheSamples) {
  const RunResult report = RunCli({"report"});
  ASSERT_EQ(report.status, 0) << report.err;
  EXPECT_EQ(report.err, "");
  // No private copy is used here, so the data directory must be the one the built library lies in.
  const std::string directory = fs::path(TINTEX_LIBRARY_PATH).parent_path().string();
  EXPECT_NE(report.out.find("data directory: " + directory + "\n"), std::string::npos) << report.out;
  EXPECT_NE(report.out.find("observer:   CIE1931"), std::string::npos);
  EXPECT_NE(report.out.find("*   0  D65          D65 - Proofing Illuminant"), std::string::npos) << report.out;
  EXPECT_NE(report.out.find("    1  D50          D50 - Proofing Illuminant"), std::string::npos) << report.out;
  ExpectNear(Row(report.out, "Lab"), {50, 20, -30}, kTextTolerance);
  ExpectNear(Row(report.out, "LCh"), {50, 36.055513, 303.690068}, 1e-3);
  // Row returns the first matching line, so the text is cut at the sample spectrum heading to get
  // the XYZ of that section rather than of the colour shown before it.
  ExpectNear(Row(report.out.substr(report.out.find("sample spectrum")), "XYZ"), kD65White, kTextTolerance);
  ExpectNear(Row(report.out, "CCT"), {6490}, 0);
}

// Asking for help is a success: status 0, the usage on standard output and nothing on standard
// error. A new command has to be added to both lists here.
TEST(CliHelp, EveryCommandHasHelp) {
  for (const char* command : {"convert", "delta-e", "density", "filters", "spectrum", "illuminants", "report"}) {
    SCOPED_TRACE(command);
    const RunResult result = RunCli({command, "--help"});
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.out.rfind(std::string("usage: tintex ") + command, 0), 0u) << result.out;
    EXPECT_EQ(result.err, "");
  }
  const RunResult overview = RunCli({"--help"});
  EXPECT_EQ(overview.status, 0);
  for (const char* command : {"convert", "delta-e", "density", "filters", "spectrum", "illuminants", "report"})
    EXPECT_NE(overview.out.find(command), std::string::npos) << command;
  const RunResult delta_e = RunCli({"delta-e", "--help"});
  EXPECT_NE(delta_e.out.find("The first colour is the standard"), std::string::npos) << delta_e.out;
}

TEST(CliBadInput, OneLineOnStandardErrorAndStatusTwo) {
  TempDir dir;
  // Each file breaks one rule about the 32 fields: one too few, a decimal comma in a file with the
  // right number of fields, one too many, and none at all.
  const std::string short_file = dir.Write("short.txt", Repeat("0.5", 31, "\t"));
  const std::string comma_file = dir.Write("comma.txt", "0,5\t" + Repeat("0.5", 31, "\t"));
  const std::string long_file = dir.Write("long.txt", Repeat("0.5", 33, "\t"));
  const std::string empty_file = dir.Write("empty.txt", "");
  // Many cases sit just past a limit: 256 for an 8-bit level, 32768 and -32769 for a signed 16-bit
  // value, 0x100000000 for 32 bits, 1.01 for an ink. 1e39 fits a double but exceeds the largest
  // float. Others fix parsing rules: an option is not taken as the value of another, a repeated
  // option is refused, numbers may have no leading space or trailing letters, and samples may come
  // from a file or from arguments but not both.
  const std::vector<std::vector<std::string>> cases = {
      {"paint"},
      {"convert", "--bogus", "1", "2", "3"},
      {"convert", "1", "2", "3", "--from"},
      {"convert", "--from", "--json", "1", "2", "3"},
      {"convert", "--from", "hsx", "1", "2", "3"},
      {"convert", "--from", "lab", "--from", "lab", "1", "2", "3"},
      {"convert", "--to", "lab,", "1", "2", "3"},
      {"convert", "--to", "lab,cmy", "1", "2", "3"},
      {"convert", "1", "2"},
      {"convert", "1", "2", "3", "4"},
      {"convert", "1", "2", "x"},
      {"convert", "1", "2", "3.5abc"},
      {"convert", "1", "2", ""},
      {"convert", "1", "2", " 3"},
      {"convert", "nan", "2", "3"},
      {"convert", "1", "-inf", "3"},
      {"convert", "1e39", "2", "3"},
      {"convert", "--illuminant", "D99", "1", "2", "3"},
      {"convert", "--illuminant", std::string(40, 'D'), "1", "2", "3"},
      {"convert", "--observer", "CIE2006", "1", "2", "3"},
      {"convert", "--from", "rgb", "256", "0", "0"},
      {"convert", "--from", "rgb", "-1", "0", "0"},
      {"convert", "--from", "rgb", "1.5", "0", "0"},
      {"convert", "--from", "rgb", "1e2", "0", "0"},
      {"convert", "--from", "rgb", "0x100", "0", "0"},
      {"convert", "--from", "rgb", "99999999999999999999999", "0", "0"},
      {"convert", "--from", "rgb", "", "0", "0"},
      {"convert", "--from", "rgb", "1", "2"},
      {"convert", "--from", "ntsc", "0", "0", "300"},
      {"convert", "--from", "metargb", "0", "0", "x"},
      {"convert", "--from", "atd", "32768", "0", "0"},
      {"convert", "--from", "atd", "0", "-32769", "0"},
      {"convert", "--from", "hsl", "0", "1.5", "0.5"},
      {"convert", "--from", "hsl", "0", "1", "-0.1"},
      {"convert", "--from", "hsv", "0", "255", "256"},
      {"convert", "--from", "cmyk", "0", "0", "0"},
      {"convert", "--from", "cmyk", "0", "0", "0", "1.01"},
      {"convert", "--from", "colorref", "0x100000000"},
      {"convert", "--from", "colorref", "-1"},
      {"convert", "--from", "colorref", "0x"},
      {"convert", "--from", "colorref", "1,,3"},
      {"convert", "--from", "macxyz", "1", "2", "3"},
      {"delta-e"},
      {"delta-e", "50", "0", "0", "50", "3"},
      {"delta-e", "50", "0", "0", "50", "3", "4", "5"},
      {"delta-e", "--formula", "cie94", "50", "0", "0", "50", "3", "4"},
      {"delta-e", "--formula", "50", "0", "0", "50", "3", "4"},
      {"delta-e", "--from", "rgb", "0", "0", "0", "256", "0", "0"},
      {"delta-e", "--from", "cmyk", "0", "0", "0", "0", "0", "0"},
      {"delta-e", "--from", "macxyz", "1", "2", "3", "1", "2", "3"},
      {"delta-e", "--illuminant", "D99", "50", "0", "0", "50", "3", "4"},
      {"delta-e", "50", "0", "0", "50", "3", "four"},
      {"density"},
      Concat({"density"}, Samples("1", 31)),
      Concat({"density", "--status", "X"}, Samples("1")),
      Concat({"density", "--status", "DFSQ"}, Samples("1")),
      Concat({"density", "--status", "dfst"}, Samples("1")),
      Concat({"density", "--status", "Status T"}, Samples("1")),
      Concat({"density", "--status", ""}, Samples("1")),
      Concat({"density", "--input", short_file}, Samples("1")),
      {"density", "--input", short_file},
      {"density", "--input", dir.path() + "/missing.txt"},
      Concat({"density", "--illuminant", "D50"}, Samples("1")),
      {"filters", "DFST"},
      {"filters", "--all"},
      {"spectrum"},
      Concat({"spectrum"}, Samples("0.5", 31)),
      Concat({"spectrum"}, Samples("0.5", 33)),
      Concat(Concat({"spectrum"}, Samples("0.5", 31)), {"half"}),
      Concat({"spectrum", "--illuminant", "E2"}, Samples("0.5")),
      Concat({"spectrum", "--input", short_file}, Samples("0.5")),
      {"spectrum", "--input", dir.path() + "/missing.txt"},
      {"spectrum", "--input", dir.path()},
      {"spectrum", "--input", short_file},
      {"spectrum", "--input", comma_file},
      {"spectrum", "--input", long_file},
      {"spectrum", "--input", empty_file},
      {"spectrum", "--estimate", "1", "2"},
      {"spectrum", "--estimate", "1", "2", "z"},
      {"illuminants", "D65"},
      {"illuminants", "--all"},
      {"report", "now"},
  };
  for (const std::vector<std::string>& args : cases) {
    SCOPED_TRACE(testing::PrintToString(args));
    const RunResult result = RunCli(args);
    EXPECT_EQ(result.status, 2);
    EXPECT_EQ(result.out, "");
    // Asserted, because the newline check below takes size() - 1, which would wrap around for an
    // empty string.
    ASSERT_FALSE(result.err.empty());
    EXPECT_EQ(result.err.rfind("tintex", 0), 0u) << result.err;
    // If the first newline is also the last character, the message is exactly one line.
    EXPECT_EQ(result.err.find('\n'), result.err.size() - 1) << result.err;
  }
}


// ---- profile info, profile new, match

constexpr const char* kSRGB = "/usr/share/color/argyll/ref/sRGB.icm";
// Both profiles are read from where system packages install them, so the tests that use them
// depend on those packages. This one has four ink channels.
constexpr const char* kSwopCMYK = "/usr/share/color/icc/ghostscript/default_cmyk.icc";

// Every array of numbers under "key", in the order they appear.
std::vector<std::vector<double>> JsonArrays(const std::string& json, const std::string& key) {
  std::vector<std::vector<double>> arrays;
  for (size_t at = json.find("\"" + key + "\":["); at != std::string::npos;
       at = json.find("\"" + key + "\":[", at + 1)) {
    // Cutting the text at the current match makes it the first one JsonArray finds. The outer
    // search then moves on by one character to reach the next.
    arrays.push_back(JsonArray(json.substr(at), key));
  }
  return arrays;
}

// One entry of an ICC tag table. The signature has four characters, the offset counts bytes from
// the start of the file, and the size is that of the element in bytes.
struct FileTag {
  std::string signature;
  uint32_t offset;
  uint32_t size;
};

// Reads four bytes, highest first: 00 00 02 0C gives 524. The cast to uint8_t keeps bytes above
// 0x7F from being sign-extended into the higher bits. The caller makes sure that at + 3 lies
// within bytes.
uint32_t BigEndianAt(const std::string& bytes, size_t at) {
  uint32_t value = 0;
  for (size_t i = 0; i < 4; ++i) value = value << 8 | static_cast<uint8_t>(bytes[at + i]);
  return value;
}

// A file that cannot be opened gives an empty string, which FileTags then turns into an empty
// table.
std::string ReadFile(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
}

// The tag table as the ICC file layout has it, read here independently of the tool.
std::vector<FileTag> FileTags(const std::string& bytes) {
  std::vector<FileTag> tags;
  // The 128-byte header and the four-byte tag count must both be there before the count can be
  // read.
  if (bytes.size() < 132) return tags;
  // Entries are 12 bytes each from byte 132, so entry i ends at 144 + 12 * i; entry 2 covers bytes
  // 156 to 167. The loop stops at the count or at the first entry that would run past the end, so
  // a count too large for the file reads nothing beyond it.
  for (uint32_t i = 0, count = BigEndianAt(bytes, 128); i < count && 144 + 12 * i <= bytes.size(); ++i) {
    tags.push_back({bytes.substr(132 + 12 * i, 4), BigEndianAt(bytes, 136 + 12 * i), BigEndianAt(bytes, 140 + 12 * i)});
  }
  return tags;
}

// The ASCII part of the "desc" element: its count at byte 8, the text at 12.
std::string FileDescription(const std::string& bytes) {
  for (const FileTag& tag : FileTags(bytes)) {
    if (tag.signature != "desc") continue;
    // The stored count includes the closing null, so the text is cut there. Without a null, find
    // returns npos and the whole text is kept.
    const std::string text = bytes.substr(tag.offset + 12, BigEndianAt(bytes, tag.offset + 8));
    return text.substr(0, text.find('\0'));
  }
  return "";
}

// Every tag of the file in the JSON "tags" array, in the file's order, with its type.
void ExpectTagsJson(const std::string& json, const std::vector<FileTag>& tags) {
  size_t at = json.find("\"tags\":[");
  ASSERT_NE(at, std::string::npos) << json;
  for (const FileTag& tag : tags) {
    const std::string entry = "{\"signature\":\"" + tag.signature + "\",\"offset\":" + std::to_string(tag.offset) +
                              ",\"size\":" + std::to_string(tag.size) + ",\"type\":\"";
    // The search goes on from the last match instead of starting over, which is what makes the
    // order of the tags count. The entry ends where the type begins, so a type must be present but
    // its value is not compared.
    at = json.find(entry, at);
    ASSERT_NE(at, std::string::npos) << entry << " in " << json;
  }
}

// The expected size, description and tags are read from the profile itself, so the test does not
// depend on one edition of the installed file. Class, space and signature are fixed, as an sRGB
// display profile has them in any case.
TEST(CliProfileInfo, ShowsTheHeaderValidityDescriptionAndTagTable) {
  const std::string bytes = ReadFile(kSRGB);
  const std::vector<FileTag> tags = FileTags(bytes);
  ASSERT_FALSE(tags.empty());
  const RunResult result = RunCli({"profile", "info", kSRGB});
  ASSERT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(result.err, "");
  // Signatures are four characters long, padded with spaces, and are printed with their padding.
  for (const char* line : {"class:         mntr", "data space:    RGB ", "PCS:           XYZ ",
                                  "signature:     acsp", "valid:         yes", "intent:        0 (perceptual)"}) {
    EXPECT_NE(result.out.find("\n" + std::string(line) + "\n"), std::string::npos) << line << "\n" << result.out;
  }
  EXPECT_NE(result.out.find("\ndescription:   " + FileDescription(bytes) + "\n"), std::string::npos) << result.out;
  EXPECT_NE(result.out.find("\nsize:          " + std::to_string(bytes.size()) + "\n"), std::string::npos);
  EXPECT_NE(result.out.find("\ntags:          " + std::to_string(tags.size()) + "\n"), std::string::npos);
  for (const FileTag& tag : tags) {
    char row[64];
    std::snprintf(row, sizeof row, "  %s  offset %8u  size %8u  ", tag.signature.c_str(), tag.offset, tag.size);
    EXPECT_NE(result.out.find(row), std::string::npos) << row;
  }
}

TEST(CliProfileInfo, JsonHoldsEveryHeaderFieldAndTheTagTable) {
  const std::string bytes = ReadFile(kSRGB);
  const RunResult result = RunCli({"profile", "info", "--json", kSRGB});
  ASSERT_EQ(result.status, 0) << result.err;
  ASSERT_EQ(Lines(result.out).size(), 1u) << result.out;
  EXPECT_EQ(result.out.rfind("{\"file\":\"" + std::string(kSRGB) + "\",\"valid\":true,\"description\":\"" +
                                 FileDescription(bytes) + "\",\"header\":{\"size\":" + std::to_string(bytes.size()) +
                                 ",",
                             0),
            0u)
      << result.out;
  // Holds the position of the previous key. Each key must lie further on than the one before it,
  // so the loop checks the order of the fields as well as their presence.
  size_t last = 0;
  for (const char* key : {"cmm", "version", "class", "space", "pcs", "date", "signature", "platform", "flags",
                          "manufacturer", "model", "attributes", "intent", "illuminant", "creator"}) {
    const size_t at = result.out.find("\"" + std::string(key) + "\":");
    EXPECT_NE(at, std::string::npos) << key;
    EXPECT_GT(at, last) << key << " in its place";
    last = at;
  }
  EXPECT_NE(result.out.find("\"class\":\"mntr\",\"space\":\"RGB \",\"pcs\":\"XYZ \""), std::string::npos);
  // The D50 white of the profile connection space, on a scale where Y is 1. The header stores it
  // as fixed-point numbers with 16 fraction bits, so it reads back slightly off the decimal
  // values.
  ExpectNear(JsonArray(result.out, "illuminant"), {0.9642, 1.0, 0.8249}, 1e-4);
  ExpectTagsJson(result.out, FileTags(bytes));
}

// One profile to create. The options follow the path on the command line, and signatures is the
// stretch of JSON in which info must show the class, space and connection space.
struct NewProfileCase {
  std::vector<std::string> options;
  std::string name;  // the description info shows
  std::string signatures;
};

// The second case has no --name, and its description must then be the file name. Both cases write
// to the same path, so the second also shows that an existing file is replaced.
TEST(CliProfileNew, InfoReadsBackWhatNewWrote) {
  TempDir dir;
  const std::vector<NewProfileCase> cases = {
      {{"--class", "mntr", "--space", "RGB", "--pcs", "XYZ", "--name", "Test monitor"}, "Test monitor",
       "\"class\":\"mntr\",\"space\":\"RGB \",\"pcs\":\"XYZ \""},
      {{"--class", "prtr", "--space", "CMYK", "--pcs", "Lab"}, "made.icc",
       "\"class\":\"prtr\",\"space\":\"CMYK\",\"pcs\":\"Lab \""},
  };
  for (const NewProfileCase& test : cases) {
    SCOPED_TRACE(test.name);
    const std::string path = dir.path() + "/made.icc";
    const RunResult made = RunCli(Concat({"profile", "new", path}, test.options));
    ASSERT_EQ(made.status, 0) << made.err;
    EXPECT_EQ(made.out.rfind("wrote " + path, 0), 0u) << made.out;
    EXPECT_NE(made.out.find("valid: no"), std::string::npos) << "a device profile needs its colour tags";

    // A profile that lacks required tags is still readable: info exits with 0 and gives the reason
    // in its output. Status 2 is for files that cannot be read as a profile.
    const RunResult info = RunCli({"profile", "info", "--json", path});
    ASSERT_EQ(info.status, 0) << info.err;
    const std::string bytes = ReadFile(path);
    EXPECT_EQ(FileDescription(bytes), test.name);
    EXPECT_NE(info.out.find("\"valid\":false,\"reason\":\"missing required tags: "), std::string::npos) << info.out;
    EXPECT_NE(info.out.find("],\"description\":\"" + test.name + "\""), std::string::npos) << info.out;
    // The size in the header must equal the true length of the file.
    EXPECT_NE(info.out.find("\"size\":" + std::to_string(bytes.size()) + ",\"cmm\":\"kuCM\",\"version\":\"2.0.0\","),
              std::string::npos)
        << info.out;
    EXPECT_NE(info.out.find(test.signatures), std::string::npos) << info.out;
    ExpectNear(JsonArray(info.out, "illuminant"), {0.9642, 1.0, 0.8249}, 1e-4);
    std::vector<std::string> signatures;
    for (const FileTag& tag : FileTags(bytes)) signatures.push_back(tag.signature);
    // Sorted, so that the test fixes which three tags are written but not their order in the file.
    std::sort(signatures.begin(), signatures.end());
    EXPECT_EQ(signatures, (std::vector<std::string>{"cprt", "desc", "wtpt"}));
    ExpectTagsJson(info.out, FileTags(bytes));
  }
}

// Sends colours to ink values and back again, feeding the output of the first run into the second.
// The intent is given once by word and once by number, which covers both forms; 1 is relative
// colorimetric in the ICC numbering.
TEST(CliMatch, LabThroughAPrinterProfileAndBackStaysClose) {
  const std::vector<std::string> colours = {"50,0,0", "70,10,20", "40,-10,-20", "80,0,30", "60,30,-10"};
  const RunResult forward =
      RunCli(Concat({"match", "--from", "lab", "--to", kSwopCMYK, "--intent", "relative", "--json"}, colours));
  ASSERT_EQ(forward.status, 0) << forward.err;
  const std::vector<std::vector<double>> cmyk = JsonArrays(forward.out, "output");
  ASSERT_EQ(cmyk.size(), colours.size()) << forward.out;
  EXPECT_EQ(forward.out.find("\"outOfGamut\":true"), std::string::npos) << "every colour is printable";
  std::vector<std::string> printed;
  for (const std::vector<double>& values : cmyk) {
    ASSERT_EQ(values.size(), 4u);
    std::string text;
    // Joins the four ink values with commas, since match takes each colour as a single argument.
    for (double value : values) text += (text.empty() ? "" : ",") + std::to_string(value);
    printed.push_back(text);
  }
  const RunResult back =
      RunCli(Concat({"match", "--from", kSwopCMYK, "--to", "lab", "--intent", "1", "--json"}, printed));
  ASSERT_EQ(back.status, 0) << back.err;
  const std::vector<std::vector<double>> lab = JsonArrays(back.out, "output");
  ASSERT_EQ(lab.size(), colours.size()) << back.out;
  for (size_t i = 0; i < colours.size(); ++i) {
    SCOPED_TRACE(colours[i]);
    // Compared with the input as the first run reported it. The 1.5 per component leaves room for
    // what two conversions through the printer profile lose.
    ExpectNear(lab[i], JsonArrays(forward.out, "input")[i], 1.5);
  }
}

// The neutral grey can be printed, while the light and very strong green lies beyond the inks. An
// unprintable colour is flagged but is no error, so the status stays 0. Three lines are a heading
// and one row for each colour.
TEST(CliMatch, FlagsColoursOutsideThePrinterGamut) {
  const RunResult result = RunCli({"match", "--from", "lab", "--to", kSwopCMYK, "50,0,0", "90,-80,60"});
  ASSERT_EQ(result.status, 0) << result.err;
  const std::vector<std::string> lines = Lines(result.out);
  ASSERT_EQ(lines.size(), 3u) << result.out;
  EXPECT_NE(lines[1].find("  in gamut"), std::string::npos) << lines[1];
  EXPECT_NE(lines[2].find("  out of gamut"), std::string::npos) << lines[2];
}

TEST(CliMatch, IdentitiesKeepTheirWordsAndWhiteMapsToWhite) {
  // sRGB white is the PCS white, which the mRGB identity holds at 255.
  const RunResult white = RunCli({"match", "--from", kSRGB, "--to", "mrgb", "--json", "255,255,255"});
  ASSERT_EQ(white.status, 0) << white.err;
  // Half a level of tolerance, so the result must still round to 255.
  ExpectNear(JsonArray(white.out, "output"), {255, 255, 255}, 0.5);
  EXPECT_NE(white.out.find("\"to\":{\"profile\":\"mrgb\",\"space\":\"mRGB\"}"), std::string::npos) << white.out;

  const RunResult lab = RunCli({"match", "--from", "LAB", "--to", "lab", "--json", "37.5,-20.25,64"});
  ASSERT_EQ(lab.status, 0) << lab.err;
  // The 16-bit Lab encoding stores a and b in steps of 1/256, so the values may move by one step
  // at most.
  ExpectNear(JsonArray(lab.out, "output"), {37.5, -20.25, 64}, 1.0 / 256);
  const RunResult xyz = RunCli({"match", "--from", "xyz", "--to", "xyz", "--json", "41.24,21.26,1.93"});
  ASSERT_EQ(xyz.status, 0) << xyz.err;
  // ICC XYZ words hold 1.0 as 32768. On this scale of 100 one step is 100 / 32768, about 0.003.
  ExpectNear(JsonArray(xyz.out, "output"), {41.24, 21.26, 1.93}, 100.0 / 32768);
}

// The number ranges differ between Lab, inks, RGB and the mrgb identity, so the help has to state
// the unit of each.
TEST(CliMatch, HelpNamesTheUnits) {
  const RunResult result = RunCli({"match", "--help"});
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.out.rfind("usage: tintex match", 0), 0u) << result.out;
  for (const char* unit : {"L 0 to 100", "0 to 100 percent", "0 to 255", "linear monitor RGB"})
    EXPECT_NE(result.out.find(unit), std::string::npos) << unit;
}

TEST(CliProfileBadInput, OneLineOnStandardErrorAndStatusTwo) {
  TempDir dir;
  const std::string text = dir.Write("notes.txt", std::string(400, 'x'));
  // 132 bytes are just enough for a header and a tag count, but all of them are zero. The next
  // file is one byte shorter than that minimum.
  const std::string zeros = dir.Write("zeros.icc", std::string(132, '\0'));
  const std::string short_file = dir.Write("short.icc", std::string(131, '\0'));
  const std::string cmy = dir.path() + "/cmy.icc";
  const std::string bare = dir.path() + "/bare.icc";
  // These two are made by the program itself and must succeed. They have no colour tags, so match
  // has to refuse them, although info would read them.
  ASSERT_EQ(RunCli({"profile", "new", cmy, "--class", "prtr", "--space", "CMY", "--pcs", "Lab"}).status, 0);
  ASSERT_EQ(RunCli({"profile", "new", bare, "--class", "mntr", "--space", "RGB", "--pcs", "XYZ"}).status, 0);
  const std::string missing = dir.path() + "/missing.icc";
  const std::string made = dir.path() + "/new.icc";
  // The Lab limits are tried just outside: L below 0, a at 128 and b at -128.5. Intent 4 is one
  // past the four ICC intents, 0 to 3. A new profile needs a path, a class, a space and a
  // connection space, and its name may be neither too long nor hold a tab. For match, rgb is not
  // an identity name, and a colour must have as many parts as its space.
  const std::vector<std::vector<std::string>> cases = {
      {"profile", "info"},
      {"profile", "info", kSRGB, kSRGB},
      {"profile", "info", "--bogus", kSRGB},
      {"profile", "info", missing},
      {"profile", "info", dir.path()},
      {"profile", "info", text},
      {"profile", "info", zeros},
      {"profile", "info", short_file},
      {"profile", "new", made},
      {"profile", "new", made, "--class", "mntr", "--space", "RGB"},
      {"profile", "new", "--class", "mntr", "--space", "RGB", "--pcs", "XYZ"},
      {"profile", "new", made, "--class", "monitor", "--space", "RGB", "--pcs", "XYZ"},
      {"profile", "new", made, "--class", "", "--space", "RGB", "--pcs", "XYZ"},
      {"profile", "new", made, "--class", "mntr", "--space", "RGB", "--pcs", "XYZ", "--name", std::string(310, 'n')},
      {"profile", "new", made, "--class", "mntr", "--space", "RGB", "--pcs", "XYZ", "--name", "tab\there"},
      {"match", "--from", "lab", "--to", "lab"},
      {"match", "--to", "lab", "50,0,0"},
      {"match", "--from", "lab", "50,0,0"},
      {"match", "--from", "lab", "--to", "lab", "50,0"},
      {"match", "--from", "lab", "--to", "lab", "50,0,0,0"},
      {"match", "--from", "lab", "--to", "lab", "50,,0"},
      {"match", "--from", "lab", "--to", "lab", "50,x,0"},
      {"match", "--from", "lab", "--to", "lab", "-1,0,0"},
      {"match", "--from", "lab", "--to", "lab", "50,128,0"},
      {"match", "--from", "lab", "--to", "lab", "50,0,-128.5"},
      {"match", "--from", kSRGB, "--to", "lab", "256,0,0"},
      {"match", "--from", kSwopCMYK, "--to", "lab", "0,0,0,100.5"},
      {"match", "--from", "lab", "--to", "lab", "--intent", "4", "50,0,0"},
      {"match", "--from", "lab", "--to", "lab", "--intent", "colorimetric", "50,0,0"},
      {"match", "--from", "rgb", "--to", "lab", "1,2,3"},
      {"match", "--from", text, "--to", "lab", "1,2,3"},
      {"match", "--from", "lab", "--to", zeros, "50,0,0"},
      {"match", "--from", missing, "--to", "lab", "1,2,3"},
      {"match", "--from", "lab", "--to", cmy, "50,0,0"},
      {"match", "--from", bare, "--to", "lab", "1,2,3"},
  };
  for (const std::vector<std::string>& args : cases) {
    SCOPED_TRACE(testing::PrintToString(args));
    const RunResult result = RunCli(args);
    EXPECT_EQ(result.status, 2);
    EXPECT_EQ(result.out, "");
    ASSERT_FALSE(result.err.empty());
    EXPECT_EQ(result.err.rfind("tintex", 0), 0u) << result.err;
    EXPECT_EQ(result.err.find('\n'), result.err.size() - 1) << result.err;
  }
  // Several cases above name this path for a new profile with faulty options. The arguments must
  // be checked before the file is created, or an empty or partial profile would be left behind.
  EXPECT_FALSE(fs::exists(made)) << "nothing is written on bad input";
}

}  // namespace
