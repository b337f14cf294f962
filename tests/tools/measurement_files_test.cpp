// Spectra and colours from CGATS and CSV files, resampled onto the grid, and CGATS written
// for ArgyllCMS's tools.
#include "cli_runner.h"

namespace {

using namespace clitest;

constexpr const char* kArgyllRef = "/usr/share/color/argyll/ref";

// The words of the data lines of a CGATS text, one vector per set.
std::vector<std::vector<std::string>> CgatsSets(const std::string& text, std::vector<std::string>* fields) {
  // The BEGIN and END lines only switch the two flags and are skipped, so neither they nor the
  // header lines outside the blocks are collected. Field names are appended to what the caller
  // passes, which should therefore start empty, or the positions used by Field would shift.
  std::vector<std::vector<std::string>> sets;
  bool in_format = false, in_data = false;
  for (const std::string& line : Lines(text)) {
    std::istringstream stream(line);
    std::vector<std::string> words;
    for (std::string word; stream >> word;) words.push_back(word);
    // Skipping blank lines first keeps words[0] valid in the tests below.
    if (words.empty()) continue;
    if (words[0] == "BEGIN_DATA_FORMAT") { in_format = true; continue; }
    if (words[0] == "END_DATA_FORMAT") { in_format = false; continue; }
    if (words[0] == "BEGIN_DATA") { in_data = true; continue; }
    if (words[0] == "END_DATA") { in_data = false; continue; }
    if (in_format) fields->insert(fields->end(), words.begin(), words.end());
    if (in_data) sets.push_back(words);
  }
  return sets;
}

// Columns are found by name, so the order in which they were written does not matter. A missing
// column or a set too short to reach it records a failure and gives NAN, which also fails any
// numeric comparison made with it; text that is no number makes std::stod throw.
double Field(const std::vector<std::string>& fields, const std::vector<std::string>& set, const std::string& name) {
  const auto at = std::find(fields.begin(), fields.end(), name);
  if (at == fields.end() || static_cast<size_t>(at - fields.begin()) >= set.size()) {
    ADD_FAILURE() << "no field " << name;
    return NAN;
  }
  return std::stod(set[static_cast<size_t>(at - fields.begin())]);
}

// The 32 resampled samples of each spectrum of a file, as tintex writes them in CGATS.
std::vector<std::vector<double>> ResampledSpectra(const std::string& path) {
  // The resampling is seen from outside, by having the tool write CGATS and reading its SPEC_
  // columns. The status is checked with EXPECT because gtest's ASSERT macros return without a
  // value and cannot be used in a function that returns one; callers assert the number of spectra
  // instead.
  const RunResult result = RunCli({"spectrum", "--format", "cgats", "--input", path});
  EXPECT_EQ(result.status, 0) << result.err;
  std::vector<std::string> fields;
  std::vector<std::vector<double>> spectra;
  for (const std::vector<std::string>& set : CgatsSets(result.out, &fields)) {
    std::vector<double> samples;
    // Both ends count: (700 - 390) / 10 + 1 = 32 samples, so index i stands for 390 + 10 * i nm.
    for (int nm = 390; nm <= 700; nm += 10) samples.push_back(Field(fields, set, "SPEC_" + std::to_string(nm)));
    spectra.push_back(samples);
  }
  return spectra;
}

TEST(CliMeasurementFiles, ReadsArgyllSpectraScaledByTheirNorm) {
  // CIE C from 320 to 780 nm in 5 nm steps, SPECTRAL_NORM 100: every grid wavelength is in it.
  const std::vector<std::vector<double>> spectra = ResampledSpectra(std::string(kArgyllRef) + "/CIE_C.sp");
  ASSERT_EQ(spectra.size(), 1u);
  // With a norm of 100, the file's 47.40 at 390 nm must come out as 0.4740. As each grid
  // wavelength is present in the file, no interpolation blurs the values and the tolerance can be
  // tight.
  const double published[] = {47.40, 63.30, 80.60, 98.10, 112.40, 121.50, 124.00, 123.10};  // 390..460 nm
  for (size_t i = 0; i < std::size(published); ++i) EXPECT_NEAR(spectra[0][i], published[i] / 100, 1e-6) << i;
  EXPECT_NEAR(spectra[0][31], 0.7630, 1e-6) << "700 nm";
}

TEST(CliMeasurementFiles, ResamplesLinearlyAndHoldsTheEnds) {
  TempDir dir;
  // A wavelength column from 400 to 680 nm in 20 nm steps, two samples.
  std::string csv = "nm,ramp,flat\n";
  // The ramp runs from 0 at 400 nm to 1 at 680 nm. std::to_string keeps six decimals, so the
  // written values are already rounded, which the 1e-5 tolerance below allows for.
  for (int nm = 400; nm <= 680; nm += 20) csv += std::to_string(nm) + "," + std::to_string((nm - 400) / 280.0) + ",0.25\n";
  const std::vector<std::vector<double>> column = ResampledSpectra(dir.Write("column.csv", csv));
  ASSERT_EQ(column.size(), 2u);
  for (size_t i = 0; i < 32; ++i) {
    const double nm = 390 + 10.0 * i;
    // The grid is wider than the file: 390 nm takes the first value, 0, and 690 and 700 nm the
    // last, 1. Between file rows the result is linear: 410 nm lies halfway between 0 and 0.071429
    // and gives about 0.035714.
    const double expected = nm <= 400 ? 0 : nm >= 680 ? 1 : (nm - 400) / 280.0;
    EXPECT_NEAR(column[0][i], expected, 1e-5) << nm << " nm";
    EXPECT_NEAR(column[1][i], 0.25, 1e-6) << nm << " nm";
  }
  // The same as a wavelength row, with names, and blank lines and comments between.
  std::string header = "sample", ramp = "ramp", flat = "flat";
  for (int nm = 400; nm <= 680; nm += 20) {
    header += "," + std::to_string(nm);
    ramp += "," + std::to_string((nm - 400) / 280.0);
    flat += ",0.25";
  }
  const std::string path = dir.Write("row.csv", header + "\n\n# two samples\n" + ramp + "\n" + flat + "\n");
  // Exact equality is fair here, because both layouts carry the same decimal text for the same
  // wavelengths and so must give the same output.
  EXPECT_EQ(ResampledSpectra(path), column);
  const RunResult text = RunCli({"spectrum", "--input", path});
  EXPECT_NE(text.out.find("sample:    flat"), std::string::npos) << text.out;
  // Cutting the text at "flat" drops the ramp's results, which come first. A constant reflectance
  // of 0.25 gives a quarter of the white, so Y is 25.
  ExpectNear(Row(text.out.substr(text.out.find("flat")), "XYZ"), {95.02414 / 4, 25, 108.73967 / 4}, 2e-4);
}

TEST(CliMeasurementFiles, ColoursWithoutSpectraKeepTheirValues) {
  const RunResult result = RunCli({"spectrum", "--format", "csv", "--input", std::string(kArgyllRef) + "/ColorChecker.cie"});
  ASSERT_EQ(result.status, 0) << result.err;
  const std::vector<std::string> lines = Lines(result.out);
  // One header line and the chart's 24 patches.
  ASSERT_EQ(lines.size(), 25u);
  EXPECT_EQ(lines[1].rfind("A01,", 0), 0u);
  EXPECT_NE(lines[1].find(",37.9900,13.5600,14.0600,"), std::string::npos) << lines[1];
  // The same file is refused here, since it holds colours but no spectra.
  EXPECT_EQ(RunCli({"density", "--input", std::string(kArgyllRef) + "/ColorChecker.cie"}).status, 2);
}

TEST(CliMeasurementFiles, ArgyllReadsBackTheSpectraWritten) {
  TempDir dir;
  // Two spectra of 32 samples each: a constant 0.5, and a ramp i / 31 that runs from 0 to 1.
  std::string ramp, grey = Repeat("0.5", 32, " ");
  for (int i = 0; i < 32; ++i) ramp += (i ? " " : "") + std::to_string(i / 31.0);
  const std::string input = dir.Write("spectra.txt", grey + "\n" + ramp + "\n");
  const RunResult cgats = RunCliIo({"spectrum", "--format", "cgats", "--input", input}, {"", "", dir.path() + "/out.sp", {}});
  ASSERT_EQ(cgats.status, 0) << cgats.err;
  const std::string back = dir.path() + "/back.sp";
  // This needs Argyll's spec2cie on the PATH. There is no skip, so a missing tool fails the test
  // just as a rejected file does.
  ASSERT_EQ(std::system(("spec2cie -i D65 " + dir.path() + "/out.sp " + back + " >/dev/null 2>&1").c_str()), 0);
  std::ifstream file(back);
  const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  std::vector<std::string> fields;
  const std::vector<std::vector<std::string>> sets = CgatsSets(text, &fields);
  ASSERT_EQ(sets.size(), 2u);
  const RunResult ours = RunCli({"spectrum", "--format", "csv", "--input", input});
  const std::vector<std::string> rows = Lines(ours.out);
  for (size_t i = 0; i < 2; ++i) {
    std::vector<double> xyz;
    std::istringstream cells(rows[i + 1]);
    std::string cell;
    // The row after the header belongs to the first spectrum, hence i + 1. The first cell is the
    // sample's name and is read only to be dropped; the next three are X, Y and Z.
    std::getline(cells, cell, ',');
    for (int c = 0; c < 3 && std::getline(cells, cell, ','); ++c) xyz.push_back(std::stod(cell));
    // Argyll integrates at 1 nm over 300 to 830 nm with XYZ on the 0..1 scale.
    ExpectNear({Field(fields, sets[i], "XYZ_X") * 100, Field(fields, sets[i], "XYZ_Y") * 100,
                Field(fields, sets[i], "XYZ_Z") * 100},
               xyz, 0.2);
  }
}

TEST(CliMeasurementFiles, ConvertWritesCgatsThatReadsBack) {
  TempDir dir;
  const RunResult cgats = RunCliIo({"convert", "--from", "lab", "--to", "xyz,lab", "--format", "cgats", "--input", "-"},
                                   {"", "50 20 -30\n60 0 0\n", dir.path() + "/colours.cie", {}});
  ASSERT_EQ(cgats.status, 0) << cgats.err;
  std::ifstream file(dir.path() + "/colours.cie");
  const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  // Seven fields are one sample identifier and two triples, XYZ and Lab.
  EXPECT_NE(text.find("NUMBER_OF_FIELDS 7\n"), std::string::npos) << text;
  EXPECT_NE(text.find("NUMBER_OF_SETS 2\n"), std::string::npos) << text;
  std::vector<std::string> fields;
  const std::vector<std::vector<std::string>> sets = CgatsSets(text, &fields);
  ASSERT_EQ(fields.size(), 7u);
  ASSERT_EQ(sets.size(), 2u);
  EXPECT_EQ(sets[1].size(), 7u);
  EXPECT_DOUBLE_EQ(Field(fields, sets[1], "LAB_L"), 60);
  // tintex reads its own file back: the colours keep their values.
  const RunResult back = RunCli({"spectrum", "--format", "csv", "--input", dir.path() + "/colours.cie"});
  ASSERT_EQ(back.status, 0) << back.err;
  // The first colour, Lab 50 20 -30, checks by hand: Y = 100 * ((50 + 16) / 116)^3 = 18.4187. X
  // uses 0.568966 + 20 / 500 = 0.608966, whose cube times 95.02414 is 21.4591. Z uses 0.568966 +
  // 30 / 200, which gives 40.4122.
  EXPECT_EQ(Lines(back.out).at(1).rfind("1,21.4591,18.4187,40.4122,", 0), 0u) << back.out;
}

TEST(CliMeasurementFiles, AMalformedFileIsOneLineAndNothingWritten) {
  TempDir dir;
  const std::string head = "CTI3\nNUMBER_OF_FIELDS 3\nBEGIN_DATA_FORMAT\nSAMPLE_ID SPEC_400 SPEC_700\nEND_DATA_FORMAT\n";
  struct Case {
    const char* name;
    std::string text;
    std::string error;  // what the message says after "FILE:LINE: "
  };
  const Case cases[] = {
      {"no_data.ti3", head + "NUMBER_OF_SETS 1\n", ":6: no BEGIN_DATA: the file holds no data table"},
      {"short.ti3", head + "BEGIN_DATA\n1 0.5\nEND_DATA\n", ":7: expected 3 fields (as the data format declares), got 2"},
      {"word.ti3", head + "BEGIN_DATA\n1 0.5 high\nEND_DATA\n", ":7: expected a number for SPEC_700, got 'high'"},
      {"order.ti3", "CTI3\nBEGIN_DATA_FORMAT\nSPEC_500 SPEC_500\nEND_DATA_FORMAT\nBEGIN_DATA\n1 2\nEND_DATA\n",
       ":4: two spectral fields name 500 nm"},
      {"far.ti3", "CTI3\nBEGIN_DATA_FORMAT\nSPEC_720 SPEC_780\nEND_DATA_FORMAT\nBEGIN_DATA\n1 2\nEND_DATA\n",
       ":4: the spectrum (720 to 780 nm) does not reach the grid of 390 to 700 nm"},
      {"sets.ti3", head + "NUMBER_OF_SETS 2\nBEGIN_DATA\n1 0.5 0.5\nEND_DATA\n", ":9: NUMBER_OF_SETS is 2 but the table holds 1"},
      {"fields.ti3", "CTI3\nNUMBER_OF_FIELDS 4\nBEGIN_DATA_FORMAT\nSPEC_400 SPEC_700\nEND_DATA_FORMAT\n",
       ":5: NUMBER_OF_FIELDS is 4 but the data format names 2"},
      // Found by fuzzing: a count that is no whole number.
      {"count.ti3", "CTI3\nNUMBER_OF_FIELDS -72.93\n", ":2: expected a whole number up to 1000000 for NUMBER_OF_FIELDS, got '-72.93'"},
      {"sets_count.ti3", head + "NUMBER_OF_SETS 1e9\n", ":6: expected a whole number up to 1000000 for NUMBER_OF_SETS, got '1e9'"},
      {"open.ti3", head + "BEGIN_DATA\n1 0.5 0.5\n", ":7: the data table has no END_DATA"},
      {"down.csv", "nm,a\n500,0.5\n450,0.5\n", ":3: wavelengths must increase: 450 nm follows 500 nm"},
      {"row.csv", "name,400,500,450\na,1,2,3\n", ":1: wavelengths must increase: 450 nm follows 500 nm"},
      {"cells.csv", "nm,a,b\n400,0.5,0.5\n500,0.5\n", ":3: expected 3 cells as in the header, got 2"},
      {"number.csv", "nm,a\n400,half\n", ":2: expected a number for a, got 'half'"},
      {"lines.txt", Repeat("0.5", 32, " ") + "\n" + Repeat("0.5", 31, " ") + "\n",
       ":2: expected 32 values (the 32 samples of a spectrum), got 31"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = dir.Write(c.name, c.text);
    // Each case has its own output file, so one case cannot hide or cause a failure in another.
    const std::string out = dir.path() + "/out-" + c.name;
    const RunResult result = RunCliIo({"spectrum", "--format", "cgats", "--input", path}, {"", "", out, {}});
    EXPECT_EQ(result.status, 2);
    // The whole of standard error is compared, which also proves that the message is a single line
    // and that no second complaint follows it.
    EXPECT_EQ(result.err, "tintex spectrum: " + path + c.error + "\n");
    // std::filesystem::file_size throws for a path that does not exist, so this relies on the
    // output file having been created, although empty, for a refused run.
    EXPECT_EQ(fs::file_size(out), 0u) << "nothing is written on bad input";
  }
}

}  // namespace
