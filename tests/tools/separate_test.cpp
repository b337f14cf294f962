// "tintex separate" as a person runs it: profiles given by a path as typed,
// Photoshop tables, the inverse, the kinds of sources, and the one line a bad
// source gets.
#include "cli_runner.h"

namespace {

using namespace clitest;

// The fixture profiles are found through TINTEX_FIXTURE_PROFILES, which the build must define as a
// string, so these tests do not depend on the directory they are started in.
const std::string kFogra = std::string(TINTEX_FIXTURE_PROFILES) + "/FOGRA39L_gamt.icc";
const std::string kMch6 = std::string(TINTEX_FIXTURE_PROFILES) + "/MCH6_printer.icc";
const std::string kRgbPrinter = std::string(TINTEX_FIXTURE_PROFILES) + "/RGB_printer.icc";
// Both of these are system files and must be installed for the tests to hold. Each is a real ICC
// file that --profile refuses, the first for its colour space.
constexpr const char* kGray = "/usr/share/color/icc/Gray.icc";
constexpr const char* kNoGamut = "/usr/share/color/icc/ghostscript/default_cmyk.icc";

// A bare Photoshop table whose every ink byte is 0x40 (191/255 of ink).
std::string BareTable() { return std::string(143748, '\x40'); }

// 50,0,0 is a neutral mid grey that ink on paper reaches, while 60,-120,100 is a green far more
// saturated than print allows, so one run yields both gamut answers.
TEST(CliSeparate, AProfileSeparatesLabColoursAndTellsTheGamut) {
  const RunResult result = RunCli({"separate", "--profile", kFogra, "--intent", "relative", "--json", "50,0,0",
                                   "60,-120,100"});
  ASSERT_EQ(result.status, 0) << result.err;
  const std::vector<std::string> lines = Lines(result.out);
  ASSERT_EQ(lines.size(), 2u) << result.out;
  for (const std::string& line : lines) {
    EXPECT_NE(line.find("\"channels\":[\"C\",\"M\",\"Y\",\"K\"]"), std::string::npos) << line;
    const std::vector<double> values = JsonArray(line, "separation");
    ASSERT_EQ(values.size(), 4u) << line;
    for (double value : values) {
      EXPECT_GE(value, 0.0);
      EXPECT_LE(value, 1.0);
    }
  }
  EXPECT_NE(lines[0].find("\"inGamut\":true"), std::string::npos) << lines[0];
  EXPECT_NE(lines[1].find("\"inGamut\":false"), std::string::npos) << lines[1];

  // The same profile by a path relative to the working directory, and the
  // values back through --inverse close to the colour.
  const std::string relative = fs::relative(kFogra, fs::current_path()).string();
  const RunResult again = RunCli({"separate", "--profile=" + relative, "--intent=1", "--json", "50,0,0"});
  ASSERT_EQ(again.status, 0) << again.err;
  // Exact equality holds only if "relative" and 1 select the same intent and both paths open the
  // same profile.
  EXPECT_EQ(JsonArray(again.out, "separation"), JsonArray(lines[0], "separation"));
  std::vector<std::string> inverse = {"separate", "--profile", kFogra, "--intent", "1", "--inverse", "--json"};
  // std::to_string keeps six decimals, so the inks go back slightly rounded; the tolerance of 2.0
  // below covers that and the loss of the round trip through the profile.
  for (double value : JsonArray(lines[0], "separation")) inverse.push_back(std::to_string(value));
  const RunResult back = RunCli(inverse);
  ASSERT_EQ(back.status, 0) << back.err;
  ExpectNear(JsonArray(back.out, "color"), {50, 0, 0}, 2.0);
}

TEST(CliSeparate, ChannelNamesFollowTheOutputType) {
  const RunResult rgb = RunCli({"separate", "--profile", kRgbPrinter, "--from", "xyz", "20,21,22"});
  ASSERT_EQ(rgb.status, 0) << rgb.err;
  // The spaces around the letter keep an R or B inside some other word from matching.
  EXPECT_NE(rgb.out.find("  R "), std::string::npos) << rgb.out;
  EXPECT_NE(rgb.out.find("  B "), std::string::npos) << rgb.out;
  EXPECT_NE(rgb.out.find("gamut"), std::string::npos) << rgb.out;
  const RunResult six = RunCli({"separate", "--profile", kMch6, "--format", "csv", "50,10,10"});
  ASSERT_EQ(six.status, 0) << six.err;
  // Six inks have no fixed letters, so the columns are numbered from 1 instead.
  EXPECT_EQ(Lines(six.out)[0], "SEP_1,SEP_2,SEP_3,SEP_4,SEP_5,SEP_6,IN_GAMUT");
}

TEST(CliSeparate, ATableSeparatesAndHasNoGamutToTell) {
  TempDir dir;
  const std::string table = dir.Write("table.ps", BareTable());
  const RunResult result = RunCli({"separate", "--table", table, "--format=csv", "50,0,0", "10,20,30"});
  ASSERT_EQ(result.status, 0) << result.err;
  const std::vector<std::string> lines = Lines(result.out);
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0], "SEP_C,SEP_M,SEP_Y,SEP_K,IN_GAMUT");
  // Every table byte is 64, and 255 - 64 = 191, so each ink is 191/255 = 0.7490 whatever the
  // colour. The trailing comma leaves IN_GAMUT empty: a table gives no answer, which differs from
  // a false one.
  EXPECT_EQ(lines[1], "0.7490,0.7490,0.7490,0.7490,");
}

TEST(CliSeparate, ClassifiesSourcesByKind) {
  TempDir dir;
  const std::string table = dir.Write("table.ps", BareTable());
  // Answers come in the order of the arguments. The bare table is no source here although --table
  // accepts it above.
  const RunResult result = RunCli({"separate", "--classify", kFogra, table, kGray, kNoGamut});
  ASSERT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(result.out, kFogra + ": ICC profile\n" + table + ": not a separation source\n" + kGray +
                            ": ICC profile\n" + kNoGamut + ": not a separation source\n");
  const RunResult json = RunCli({"separate", "--classify", "--json", kFogra});
  EXPECT_NE(json.out.find("\"cms\":4"), std::string::npos) << json.out;
}

// One line on standard error, the error's number and subject in words.
TEST(CliSeparate, ASourceThatCannotServeIsOneLineAndStatusTwo) {
  TempDir dir;
  const std::string missing = dir.path() + "/missing.ps";
  // The length 4 is needed because the literal starts with a zero byte: without it the string
  // would end there and the file would hold just "abc".
  const std::string shortTable = dir.Write("short.ps", std::string("\x00\x00\x01\x00", 4) + "abc");
  struct Case {
    std::vector<std::string> args;
    std::string words;
  } cases[] = {
      {{"--profile", kGray}, "\"GRAY\""},
      {{"--profile", kNoGamut}, "error 1"},
      {{"--profile", dir.path() + "/none.icc"}, "error 1"},
      {{"--table", missing}, "cannot be opened (file error 3)"},
      {{"--table", shortTable}, "shorter than its layout announces (file error 5)"},
      {{}, "--profile or --table"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.args));
    // The colour is valid and comes last in each command, so the source alone can cause the
    // failure, even in the case with no source option.
    const RunResult result = RunCli(Concat(Concat({"separate"}, c.args), {"50,0,0"}));
    EXPECT_EQ(result.status, 2);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(Lines(result.err).size(), 1u) << result.err;
    EXPECT_NE(result.err.find(c.words), std::string::npos) << result.err;
  }
  // A file opened in a mode that creates it would leave an empty table behind.
  EXPECT_FALSE(fs::exists(missing)) << "reading a table created it";
}

}  // namespace
