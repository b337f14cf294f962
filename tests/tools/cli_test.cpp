// Runs the tintex CLI as a child process and checks what it prints and the status it exits with.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;

struct RunResult {
  int status = -1;  // exit status, or -signal
  std::string out;
  std::string err;
};

std::string ReadAll(std::FILE* file) {
  std::string text;
  std::rewind(file);
  char buffer[4096];
  size_t count;
  while ((count = std::fread(buffer, 1, sizeof buffer, file)) > 0) text.append(buffer, count);
  std::fclose(file);
  return text;
}

// library_dir: when set, the CLI loads the copy of libtintex.so.1 there instead of the built one.
RunResult RunCli(const std::vector<std::string>& args, const std::string& library_dir = "") {
  std::FILE* out = std::tmpfile();
  std::FILE* err = std::tmpfile();
  if (out == nullptr || err == nullptr) {
    ADD_FAILURE() << "no temporary files";
    return {};
  }
  std::vector<std::string> env;
  for (char** entry = environ; *entry != nullptr; ++entry)
    if (std::string(*entry).rfind("LD_LIBRARY_PATH=", 0) != 0) env.push_back(*entry);
  if (!library_dir.empty()) env.push_back("LD_LIBRARY_PATH=" + library_dir);
  std::vector<char*> argv{const_cast<char*>(TINTEX_CLI_PATH)};
  for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);
  std::vector<char*> envp;
  for (std::string& entry : env) envp.push_back(entry.data());
  envp.push_back(nullptr);

  const pid_t pid = fork();
  if (pid == 0) {
    dup2(fileno(out), STDOUT_FILENO);
    dup2(fileno(err), STDERR_FILENO);
    execve(TINTEX_CLI_PATH, argv.data(), envp.data());
    _exit(127);
  }
  RunResult result;
  int status = 0;
  if (pid < 0 || waitpid(pid, &status, 0) != pid) {
    ADD_FAILURE() << "could not run " << TINTEX_CLI_PATH;
  } else {
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
  }
  result.out = ReadAll(out);
  result.err = ReadAll(err);
  return result;
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream stream(text);
  for (std::string line; std::getline(stream, line);) lines.push_back(line);
  return lines;
}

// The numbers after label on the first text line that starts with it as a word.
std::vector<double> Row(const std::string& text, const std::string& label) {
  for (const std::string& line : Lines(text)) {
    std::istringstream words(line);
    std::string first;
    if (!(words >> first) || first != label) continue;
    std::vector<double> values;
    for (double value; words >> value;) values.push_back(value);
    return values;
  }
  return {};
}

// The numbers of the JSON array under "key".
std::vector<double> JsonArray(const std::string& json, const std::string& key) {
  const std::string opening = "\"" + key + "\":[";
  const size_t start = json.find(opening);
  if (start == std::string::npos) return {};
  const size_t end = json.find(']', start);
  std::vector<double> values;
  std::istringstream items(json.substr(start + opening.size(), end - start - opening.size()));
  for (std::string item; std::getline(items, item, ',');) values.push_back(std::stod(item));
  return values;
}

void ExpectNear(const std::vector<double>& actual, const std::vector<double>& expected, double tolerance) {
  ASSERT_EQ(actual.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) EXPECT_NEAR(actual[i], expected[i], tolerance) << "component " << i;
}

std::string Repeat(const std::string& item, int count, const std::string& separator) {
  std::string text;
  for (int i = 0; i < count; ++i) text += (i == 0 ? "" : separator) + item;
  return text;
}

std::vector<std::string> Samples(const std::string& value, int count = 32) {
  return std::vector<std::string>(count, value);
}

std::vector<std::string> Concat(std::vector<std::string> head, const std::vector<std::string>& tail) {
  head.insert(head.end(), tail.begin(), tail.end());
  return head;
}

// A fresh directory, removed with everything in it at the end of the test.
class TempDir {
 public:
  TempDir() {
    std::string pattern = (fs::temp_directory_path() / "tintex-cli-XXXXXX").string();
    if (mkdtemp(pattern.data()) != nullptr) path_ = pattern;
  }
  ~TempDir() {
    std::error_code ignored;
    if (!path_.empty()) fs::remove_all(path_, ignored);
  }
  std::string Write(const std::string& name, const std::string& contents) const {
    const fs::path file = path_ / name;
    std::ofstream(file, std::ios::binary) << contents;
    return file.string();
  }
  std::string path() const { return path_.string(); }

 private:
  fs::path path_;
};

constexpr double kTextTolerance = 2e-4;  // the text output has four decimals
const std::vector<double> kD65White = {95.02414, 100.0, 108.73967};

struct ConvertCase {
  std::vector<std::string> args;
  std::string label;
  std::vector<double> expected;
};

TEST(CliConvert, ShowsKnownValues) {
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
  for (const ConvertCase& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.args));
    const RunResult result = RunCli(Concat({"convert"}, c.args));
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.err, "");
    ExpectNear(Row(result.out, c.label), c.expected, 1e-3);
  }
}

TEST(CliConvert, ShowsEverySpaceByDefaultAndKeepsTheInput) {
  const RunResult result = RunCli({"convert", "--from", "lab", "50", "20", "-30"});
  ASSERT_EQ(result.status, 0) << result.err;
  for (const char* label : {"XYZ", "xyY", "Lab", "LCh", "Luv", "LCh(uv)", "UVW"})
    EXPECT_EQ(Row(result.out, label).size(), 3u) << label;
  ExpectNear(Row(result.out, "Lab"), {50, 20, -30}, kTextTolerance);
  EXPECT_NE(result.out.find("illuminant: D65 (D65 - Proofing Illuminant)"), std::string::npos) << result.out;
  EXPECT_NE(result.out.find("observer:   CIE1931"), std::string::npos) << result.out;
}

TEST(CliConvert, ListsAskedSpacesOnceInTheOrderGiven) {
  const RunResult result = RunCli({"convert", "--to", "uvw,Lab,uvw", "1", "1", "1"});
  ASSERT_EQ(result.status, 0) << result.err;
  const size_t uvw = result.out.find("UVW");
  const size_t lab = result.out.find("Lab");
  ASSERT_NE(uvw, std::string::npos);
  EXPECT_GT(lab, uvw);
  EXPECT_EQ(result.out.find("UVW", uvw + 1), std::string::npos);
  EXPECT_TRUE(Row(result.out, "XYZ").empty());
}

TEST(CliConvert, AcceptsTheLoadedObserverInAnyCase) {
  const RunResult result = RunCli({"convert", "--observer", "cie1931", "--to", "lab", "95.02414", "100", "108.73967"});
  ASSERT_EQ(result.status, 0) << result.err;
  ExpectNear(Row(result.out, "Lab"), {100, 0, 0}, 1e-3);
}

TEST(CliConvert, RefusesTheObserverTheLibraryDidNotLoad) {
  const RunResult result = RunCli({"convert", "--observer", "CIE1964", "1", "1", "1"});
  EXPECT_EQ(result.status, 2);
  EXPECT_NE(result.err.find("\"CIE1931\""), std::string::npos) << result.err;
  EXPECT_EQ(result.out, "");
}

TEST(CliConvert, JsonHoldsConditionsInputAndSpaces) {
  const RunResult result = RunCli({"convert", "--json", "--from", "lab", "50", "20", "-30"});
  ASSERT_EQ(result.status, 0) << result.err;
  ASSERT_EQ(result.out.front(), '{');
  EXPECT_EQ(result.out.substr(result.out.size() - 2), "}\n");
  EXPECT_EQ(Lines(result.out).size(), 1u);
  for (const char* pair : {"\"illuminant\":\"D65\"", "\"illuminantName\":\"D65 - Proofing Illuminant\"",
                           "\"observer\":\"CIE1931\"", "\"from\":\"Lab\""})
    EXPECT_NE(result.out.find(pair), std::string::npos) << pair << " in " << result.out;
  ExpectNear(JsonArray(result.out, "input"), {50, 20, -30}, 0);
  ExpectNear(JsonArray(result.out, "Lab"), {50, 20, -30}, 0);
  ExpectNear(JsonArray(result.out, "LCh"), {50, 36.055513, 303.690068}, 1e-3);
  for (const char* key : {"XYZ", "xyY", "Luv", "LCh(uv)", "UVW"}) EXPECT_EQ(JsonArray(result.out, key).size(), 3u) << key;
}

TEST(CliSpectrum, IntegratesThePerfectReflector) {
  const RunResult result = RunCli(Concat({"spectrum"}, Samples("1")));
  ASSERT_EQ(result.status, 0) << result.err;
  ExpectNear(Row(result.out, "XYZ"), kD65White, kTextTolerance);
  ExpectNear(Row(result.out, "xyY"), {0.312822, 0.329203, 100}, kTextTolerance);
  ExpectNear(Row(result.out, "Lab"), {100, 0, 0}, kTextTolerance);
  ExpectNear(Row(result.out, "CCT"), {6490}, 0);
}

TEST(CliSpectrum, FollowsTheIlluminant) {
  const RunResult result = RunCli(Concat({"spectrum", "--illuminant", "D50"}, Samples("1.0")));
  ASSERT_EQ(result.status, 0) << result.err;
  EXPECT_NE(result.out.find("illuminant: D50 (D50 - Proofing Illuminant)"), std::string::npos) << result.out;
  // D50 integrates with its stored weighting table, whose sums lie within 0.01 of the D50 white.
  ExpectNear(Row(result.out, "XYZ"), {96.422, 100, 82.521}, 0.01);
  ExpectNear(Row(result.out, "CCT"), {5008}, 0);
}

TEST(CliSpectrum, ReadsTheTabSeparatedFile) {
  TempDir dir;
  const std::string path = dir.Write("grey.txt", Repeat("0.5", 32, "\t") + "\n");
  const RunResult result = RunCli({"spectrum", "--file", path});
  ASSERT_EQ(result.status, 0) << result.err;
  ExpectNear(Row(result.out, "XYZ"), {kD65White[0] / 2, 50, kD65White[2] / 2}, kTextTolerance);
  ExpectNear(Row(result.out, "Lab"), {76.069261, 0, 0}, kTextTolerance);
}

TEST(CliSpectrum, EstimateOfBlackIsTheZeroSpectrum) {
  const RunResult result = RunCli({"spectrum", "--estimate", "0", "0", "0"});
  ASSERT_EQ(result.status, 0) << result.err;
  EXPECT_TRUE(Row(result.out, "XYZ").empty()) << "no samples given, so no integration shown";
  ASSERT_FALSE(Lines(result.out).empty());
  EXPECT_EQ(Lines(result.out).back(), Repeat("0.", 32, "\t"));
}

TEST(CliSpectrum, EstimateTextReadsBackAsTheSameSpectrum) {
  const RunResult estimate = RunCli({"spectrum", "--estimate", "30", "25", "20"});
  ASSERT_EQ(estimate.status, 0) << estimate.err;
  ASSERT_FALSE(Lines(estimate.out).empty());
  const std::string text = Lines(estimate.out).back();
  std::vector<std::string> samples;
  std::istringstream fields(text);
  for (std::string field; std::getline(fields, field, '\t');) samples.push_back(field);
  ASSERT_EQ(samples.size(), 32u) << text;
  for (const std::string& sample : samples) {
    EXPECT_GE(std::stod(sample), 0.0) << sample;
    EXPECT_LE(std::stod(sample), 1.0) << sample;
  }

  TempDir dir;
  const RunResult from_file = RunCli({"spectrum", "--file", dir.Write("estimate.txt", text)});
  const RunResult from_args = RunCli(Concat({"spectrum"}, samples));
  ASSERT_EQ(from_file.status, 0) << from_file.err;
  ASSERT_EQ(from_args.status, 0) << from_args.err;
  EXPECT_EQ(from_file.out, from_args.out);
  EXPECT_EQ(Row(from_file.out, "XYZ").size(), 3u);
}

TEST(CliSpectrum, JsonHoldsTheIntegrationAndTheEstimate) {
  const RunResult result = RunCli(Concat({"spectrum", "--json", "--estimate", "30", "25", "20"}, Samples("1")));
  ASSERT_EQ(result.status, 0) << result.err;
  ASSERT_EQ(result.out.front(), '{');
  EXPECT_EQ(Lines(result.out).size(), 1u);
  ExpectNear(JsonArray(result.out, "XYZ"), kD65White, 1e-3);
  ExpectNear(JsonArray(result.out, "Lab"), {100, 0, 0}, 1e-3);
  EXPECT_NE(result.out.find("\"cct\":6490"), std::string::npos) << result.out;
  EXPECT_NE(result.out.find("\"estimate\":{\"XYZ\":[30,25,20],\"spectrum\":\""), std::string::npos) << result.out;
  EXPECT_NE(result.out.find("\\t"), std::string::npos) << "the tabs of the spectrum text are escaped";
  EXPECT_EQ(JsonArray(result.out, "samples").size(), 32u);
}

TEST(CliIlluminants, ListsTheBuiltInOnesAndMarksTheCurrent) {
  const RunResult result = RunCli({"illuminants"});
  ASSERT_EQ(result.status, 0) << result.err;
  const std::vector<std::string> lines = Lines(result.out);
  ASSERT_GE(lines.size(), 2u);
  EXPECT_EQ(lines[0], "*   0  D65          D65 - Proofing Illuminant");
  EXPECT_EQ(lines[1], "    1  D50          D50 - Proofing Illuminant");
}

TEST(CliIlluminants, Json) {
  const RunResult result = RunCli({"illuminants", "--json"});
  ASSERT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(result.out.rfind("{\"current\":\"D65\",\"illuminants\":[", 0), 0u) << result.out;
  EXPECT_NE(result.out.find("{\"index\":0,\"tag\":\"D65\",\"name\":\"D65 - Proofing Illuminant\",\"current\":true}"),
            std::string::npos)
      << result.out;
  EXPECT_NE(result.out.find("{\"index\":1,\"tag\":\"D50\",\"name\":\"D50 - Proofing Illuminant\",\"current\":false}"),
            std::string::npos)
      << result.out;
}

// A copy of the library in its own directory, with the preferences and illuminant files a scenario needs.
class CliLibraryDirectory : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(dir_.path().empty());
    fs::copy_file(TINTEX_LIBRARY_PATH, fs::path(dir_.path()) / "libtintex.so.1");
  }
  TempDir dir_;
};

TEST_F(CliLibraryDirectory, PreferredIlluminantIsCurrentAndFileNamesAreEscaped) {
  dir_.Write("VUDEREV.INI", "[general]\nilluminant=D50\n");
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

  const RunResult report = RunCli({"report"}, dir_.path());
  ASSERT_EQ(report.status, 0) << report.err;
  EXPECT_NE(report.out.find("data directory: " + dir_.path() + "\n"), std::string::npos) << report.out;
  EXPECT_NE(report.out.find("illuminant: D50 (D50 - Proofing Illuminant)"), std::string::npos) << report.out;
}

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
  const std::string directory = fs::path(TINTEX_LIBRARY_PATH).parent_path().string();
  EXPECT_NE(report.out.find("data directory: " + directory + "\n"), std::string::npos) << report.out;
  EXPECT_NE(report.out.find("observer:   CIE1931"), std::string::npos);
  EXPECT_NE(report.out.find("*   0  D65          D65 - Proofing Illuminant"), std::string::npos) << report.out;
  EXPECT_NE(report.out.find("    1  D50          D50 - Proofing Illuminant"), std::string::npos) << report.out;
  ExpectNear(Row(report.out, "Lab"), {50, 20, -30}, kTextTolerance);
  ExpectNear(Row(report.out, "LCh"), {50, 36.055513, 303.690068}, 1e-3);
  ExpectNear(Row(report.out.substr(report.out.find("sample spectrum")), "XYZ"), kD65White, kTextTolerance);
  ExpectNear(Row(report.out, "CCT"), {6490}, 0);
}

TEST(CliHelp, EveryCommandHasHelp) {
  for (const char* command : {"convert", "spectrum", "illuminants", "report"}) {
    SCOPED_TRACE(command);
    const RunResult result = RunCli({command, "--help"});
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.out.rfind(std::string("usage: tintex ") + command, 0), 0u) << result.out;
    EXPECT_EQ(result.err, "");
  }
  const RunResult overview = RunCli({"--help"});
  EXPECT_EQ(overview.status, 0);
  for (const char* command : {"convert", "spectrum", "illuminants", "report"})
    EXPECT_NE(overview.out.find(command), std::string::npos) << command;
}

TEST(CliBadInput, OneLineOnStandardErrorAndStatusTwo) {
  TempDir dir;
  const std::string short_file = dir.Write("short.txt", Repeat("0.5", 31, "\t"));
  const std::string comma_file = dir.Write("comma.txt", "0,5\t" + Repeat("0.5", 31, "\t"));
  const std::string long_file = dir.Write("long.txt", Repeat("0.5", 33, "\t"));
  const std::string empty_file = dir.Write("empty.txt", "");
  const std::vector<std::vector<std::string>> cases = {
      {"paint"},
      {"convert", "--bogus", "1", "2", "3"},
      {"convert", "1", "2", "3", "--from"},
      {"convert", "--from", "--json", "1", "2", "3"},
      {"convert", "--from", "hsv", "1", "2", "3"},
      {"convert", "--from", "lab", "--from", "lab", "1", "2", "3"},
      {"convert", "--to", "lab,", "1", "2", "3"},
      {"convert", "--to", "lab,cmyk", "1", "2", "3"},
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
      {"convert", "--illuminant", "d65", "1", "2", "3"},
      {"convert", "--illuminant", std::string(40, 'D'), "1", "2", "3"},
      {"convert", "--observer", "CIE2006", "1", "2", "3"},
      {"spectrum"},
      Concat({"spectrum"}, Samples("0.5", 31)),
      Concat({"spectrum"}, Samples("0.5", 33)),
      Concat(Concat({"spectrum"}, Samples("0.5", 31)), {"half"}),
      Concat({"spectrum", "--illuminant", "E"}, Samples("0.5")),
      Concat({"spectrum", "--file", short_file}, Samples("0.5")),
      {"spectrum", "--file", dir.path() + "/missing.txt"},
      {"spectrum", "--file", dir.path()},
      {"spectrum", "--file", short_file},
      {"spectrum", "--file", comma_file},
      {"spectrum", "--file", long_file},
      {"spectrum", "--file", empty_file},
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
    ASSERT_FALSE(result.err.empty());
    EXPECT_EQ(result.err.rfind("tintex", 0), 0u) << result.err;
    EXPECT_EQ(result.err.find('\n'), result.err.size() - 1) << result.err;
  }
}

}  // namespace
