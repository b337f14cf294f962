// The conventions every command shares: option forms, value separators, batch input,
// output formats, exit statuses, help and version, the progress line.
#include <fcntl.h>
#include <pty.h>

#include <chrono>
#include <thread>

#include "cli_runner.h"

namespace {

using namespace clitest;

// The first run, with each value as its own word, is the baseline. Every other spelling must print
// exactly the same bytes, not just nearby numbers. The -30 also shows that a word starting with a
// dash is read as a value when it is a number, with no "--" needed.
TEST(CliConventions, OptionFormsAndSeparatorsGiveTheSameResult) {
  const RunResult plain = RunCli({"convert", "--from", "lab", "--to", "xyz", "50", "20", "-30"});
  ASSERT_EQ(plain.status, 0) << plain.err;
  for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
           {"convert", "--from=lab", "--to=xyz", "50", "20", "-30"},
           {"convert", "--from", "lab", "--to", "xyz", "50,20,-30"},
           {"convert", "--from", "lab", "--to", "xyz", "50,20", "-30"},
           {"convert", "--from=lab", "--to", "xyz", "--", "50", "20", "-30"},
       }) {
    SCOPED_TRACE(testing::PrintToString(args));
    const RunResult result = RunCli(args);
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.out, plain.out);
  }
  // After "--" nothing is an option: the words are values.
  EXPECT_EQ(RunCli({"convert", "--", "--json", "2", "3"}).status, 2);
  // The values come straight after --json, which takes no value, so 37.5 must not be swallowed by
  // it, and -20.25 must not be taken for an option.
  const RunResult match = RunCli({"match", "--from", "lab", "--to", "lab", "--json", "37.5", "-20.25", "64"});
  ASSERT_EQ(match.status, 0) << match.err;
  ExpectNear(JsonArray(match.out, "output"), {37.5, -20.25, 64}, 0.01);
  // --estimate takes three values, so it has to keep collecting across separators: "30,25,20" in
  // one word and "30" followed by "25,20" give the same target.
  const RunResult estimate = RunCli({"spectrum", "--estimate=30,25,20"});
  ASSERT_EQ(estimate.status, 0) << estimate.err;
  EXPECT_EQ(estimate.out, RunCli({"spectrum", "--estimate", "30", "25,20"}).out);
}

TEST(CliConventions, BatchInputFromStandardInputAndFiles) {
  // The three colours use spaces, commas and tabs in turn. Around them lie a comment line, an
  // empty line, a line of blanks and a trailing comment, none of which may yield a row.
  const std::string lines = "# Lab colours\n50 20 -30\n\n   \n60,0,0   # a grey\n100\t0\t0\n";
  const RunResult result = RunCliIo({"convert", "--from", "lab", "--to", "xyz", "--format", "tsv", "--input", "-"},
                                    {"", lines, "", {}});
  ASSERT_EQ(result.status, 0) << result.err;
  const std::vector<std::string> rows = Lines(result.out);
  // One header plus three colours makes four rows, so rows[2] is the grey and rows[3] the last
  // colour.
  ASSERT_EQ(rows.size(), 4u) << result.out;
  EXPECT_EQ(rows[0], "XYZ_X\tXYZ_Y\tXYZ_Z");
  // L 100 with a and b at zero converts to the reference white itself, so this row pins the white
  // as well as the number format.
  EXPECT_EQ(rows[3], "95.0241\t100.0000\t108.7397");
  const RunResult single = RunCli({"convert", "--from", "lab", "--to", "xyz", "--format", "tsv", "60", "0", "0"});
  EXPECT_EQ(Lines(single.out).at(1), rows[2]);

  TempDir dir;
  const RunResult from_file =
      RunCli({"convert", "--from", "lab", "--to", "xyz", "--format=tsv", "--input", dir.Write("lab.txt", lines)});
  EXPECT_EQ(from_file.out, result.out);
  // Nine values on the command line are cut into threes, giving the same three colours as the
  // batch input.
  const RunResult args = RunCli({"convert", "--from", "lab", "--to", "xyz", "--format=tsv", "50", "20", "-30", "60",
                                 "0", "0", "100", "0", "0"});
  EXPECT_EQ(args.out, result.out);

  // Each line holds a pair of Lab colours, six values. The lab formula is the plain distance:
  // differences of 0, 3 and 4 give 5, and a lone 12 gives 12.
  const RunResult pairs = RunCliIo({"delta-e", "--format", "csv", "--formula", "lab", "--input", "-"},
                                   {"", "50 0 0 50 3 4\n50,0,0,50,0,12\n", "", {}});
  ASSERT_EQ(pairs.status, 0) << pairs.err;
  EXPECT_EQ(pairs.out, "lab\n5.0000\n12.0000\n");
}

TEST(CliConventions, JsonIsOneObjectPerLineForAStream) {
  const RunResult result = RunCliIo({"convert", "--json", "--from", "lab", "--to", "lab", "--input", "-"},
                                    {"", "10 0 0\n20 0 0\n30 0 0\n", "", {}});
  ASSERT_EQ(result.status, 0) << result.err;
  const std::vector<std::string> lines = Lines(result.out);
  ASSERT_EQ(lines.size(), 3u);
  for (size_t i = 0; i < lines.size(); ++i) {
    EXPECT_EQ(lines[i].front(), '{');
    EXPECT_EQ(lines[i].back(), '}');
    ExpectNear(JsonArray(lines[i], "Lab"), {10.0 * (i + 1), 0, 0}, 1e-4);
  }
  // A single colour given as words prints the same object as the first line of the stream. The
  // newline is added back because Lines() splits it off.
  EXPECT_EQ(RunCli({"convert", "--format", "json", "--from", "lab", "--to", "lab", "10", "0", "0"}).out, lines[0] + "\n");
}

TEST(CliConventions, EveryCommandHasJson) {
  TempDir dir;
  const std::string profile = dir.path() + "/new.icc";
  // The profile info case reads a system file, so that profile must be installed on the machine
  // running the test.
  const std::vector<std::vector<std::string>> cases = {
      {"convert", "1", "2", "3"},
      {"delta-e", "50", "0", "0", "50", "3", "4"},
      Concat({"spectrum"}, Samples("0.5")),
      {"illuminants"},
      Concat({"density"}, Samples("0.5")),
      {"filters"},
      {"report"},
      {"profile", "dir"},
      {"profile", "info", "/usr/share/color/argyll/ref/sRGB.icm"},
      {"profile", "new", profile, "--class", "mntr", "--space", "RGB", "--pcs", "XYZ"},
      {"match", "--from", "lab", "--to", "xyz", "50,0,0"},
  };
  for (const std::vector<std::string>& args : cases) {
    SCOPED_TRACE(testing::PrintToString(args));
    const RunResult result = RunCli(Concat(args, {"--json"}));
    ASSERT_EQ(result.status, 0) << result.err;
    // This must stop the test on empty output, since front() and the size() - 2 below need
    // characters to work on.
    ASSERT_FALSE(result.out.empty());
    EXPECT_EQ(result.out.front(), '{') << result.out;
    EXPECT_EQ(result.out.substr(result.out.size() - 2), "}\n") << result.out;
  }
}

TEST(CliConventions, ABadLineIsNamedByFileAndLine) {
  // The blank line is skipped as data but still counted, so the short line is reported as 3, not
  // 2. The good first line does not soften the exit status. Comparing the whole of standard error
  // also proves nothing else is printed there.
  const RunResult result = RunCliIo({"convert", "--from", "lab", "--input", "-"}, {"", "50 0 0\n\n50 0\n", "", {}});
  EXPECT_EQ(result.status, 2);
  EXPECT_EQ(result.err, "tintex convert: standard input:3: expected 3 values (a colour in Lab), got 2\n");
  const RunResult word = RunCliIo({"convert", "--input", "-"}, {"", "1 2 x\n", "", {}});
  EXPECT_EQ(word.status, 2);
  EXPECT_EQ(word.err, "tintex convert: standard input:1: 'x' is not a number\n");
  // The remaining cases are usage errors with status 2: values given both as words and through
  // --input, --json against a different --format, a format the command does not offer, and a value
  // on a flag that takes none.
  EXPECT_EQ(RunCliIo({"convert", "--input", "-", "1", "2", "3"}, {"", "1 2 3\n", "", {}}).status, 2);
  EXPECT_EQ(RunCli({"convert", "--json", "--format", "csv", "1", "2", "3"}).status, 2);
  EXPECT_EQ(RunCli({"illuminants", "--format", "csv"}).status, 2);
  EXPECT_EQ(RunCli({"illuminants", "--json=yes"}).status, 2);
}

TEST(CliConventions, AnOutputErrorExitsThree) {
  for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
           {"filters"}, {"illuminants", "--json"}, {"--help"}, {"convert", "1", "2", "3"}}) {
    SCOPED_TRACE(testing::PrintToString(args));
    // /dev/full opens normally but fails every write with "no space". Short output can sit in a
    // buffer until the final flush, so the command has to check that flush too, or it would exit 0
    // with its output lost.
    const RunResult result = RunCliIo(args, {"", "", "/dev/full", {}});
    EXPECT_EQ(result.status, 3);
    EXPECT_EQ(result.err, "tintex: cannot write standard output: No space left on device\n");
  }
}

TEST(CliConventions, BareUsageVersionAndHelp) {
  const RunResult bare = RunCli({});
  EXPECT_EQ(bare.status, 2);
  EXPECT_EQ(bare.out, "");
  EXPECT_EQ(Lines(bare.err).size(), 2u) << bare.err;
  // rfind with position 0 can match only at the start, so this is a "starts with" test.
  EXPECT_EQ(bare.err.rfind("usage: tintex COMMAND", 0), 0u);
  EXPECT_NE(bare.err.find("--help"), std::string::npos);

  const RunResult version = RunCli({"--version"});
  EXPECT_EQ(version.status, 0);
  EXPECT_EQ(version.out.rfind("tintex ", 0), 0u);
  EXPECT_EQ(Lines(version.out).size(), 1u);

  const RunResult help = RunCli({"--help"});
  for (const RunResult& result : {help, RunCli({"convert", "--help"}), RunCli({"profile", "--help"})}) {
    EXPECT_EQ(result.status, 0);
    EXPECT_NE(result.out.find("Exit status: 0 success, 1 the library failed"), std::string::npos) << result.out;
    EXPECT_NE(result.out.find("3 an input or output error"), std::string::npos);
    EXPECT_NE(result.out.find("--input FILE"), std::string::npos);
  }
}

TEST(CliConventions, IlluminantTagsInAnyCaseAndTheKnownOnesListed) {
  // The input is the D50 white, which must come out as L 100, a 0, b 0. Under another white a and
  // b would move away from zero, so this shows the lower-case tag really took effect.
  const RunResult lower = RunCli({"convert", "--illuminant", "d50", "--to", "lab", "96.422", "100", "82.521"});
  ASSERT_EQ(lower.status, 0) << lower.err;
  ExpectNear(Row(lower.out, "Lab"), {100, 0, 0}, 2e-4);
  const RunResult unknown = RunCli({"convert", "--illuminant", "D99", "1", "2", "3"});
  EXPECT_EQ(unknown.status, 2);
  // The expected text stops after D50, so later entries in the list can change without breaking
  // this test.
  EXPECT_NE(unknown.err.find("unknown illuminant 'D99' (known: D65, D50"), std::string::npos) << unknown.err;
}

TEST(CliConventions, ConvertAndReportNameTheMonitorModel) {
  for (const RunResult& result : {RunCli({"convert", "--from", "rgb", "255", "0", "0"}), RunCli({"report"})}) {
    EXPECT_NE(result.out.find("monitor:    R x 0.6099 y 0.3420, G x 0.2980 y 0.5880, B x 0.1510 y 0.0640, "
                              "gamma 1.8000 1.8000 1.8000, white 95.0500 100.0000 108.9100; from the library's "
                              "built-in monitor (not sRGB)"),
              std::string::npos)
        << result.out;
  }
  const RunResult json = RunCli({"report", "--json"});
  ExpectNear(JsonArray(json.out, "gamma"), {1.8, 1.8, 1.8}, 1e-6);
}

// A line of 32 samples that puts all the power at one end of the spectrum.
std::vector<std::string> Band(size_t first, size_t last) {
  // Both ends are included, so Band(3, 7) sets five samples. The index is not checked: last must
  // stay below 32.
  std::vector<std::string> samples(32, "0");
  for (size_t i = first; i <= last; ++i) samples[i] = "1";
  return samples;
}

TEST(CliSpectrumTemperature, FarFromTheLocusTheTemperatureIsNotShown) {
  const RunResult white = RunCli(Concat({"spectrum"}, Samples("1")));
  ASSERT_EQ(white.status, 0) << white.err;
  ExpectNear(Row(white.out, "CCT"), {6490}, 0);
  // D65 lies about 0.003 above the locus.
  ExpectNear(Row(white.out, "Duv"), {0.0032}, 0.0006);

  const RunResult blue = RunCli(Concat({"spectrum"}, Band(3, 7)));
  ASSERT_EQ(blue.status, 0) << blue.err;
  EXPECT_NE(blue.out.find("CCT       n/a (far from the Planckian locus)"), std::string::npos) << blue.out;
  ASSERT_EQ(Row(blue.out, "Duv").size(), 1u);
  // Negative means below the locus, the opposite side from the white above.
  EXPECT_LT(Row(blue.out, "Duv")[0], -0.05);
  const RunResult green = RunCli(Concat({"spectrum", "--json"}, Band(12, 16)));
  // In JSON the temperature becomes a string here, so a reader of "cct" cannot assume a number.
  EXPECT_NE(green.out.find("\"cct\":\"n/a (far from the Planckian locus)\""), std::string::npos) << green.out;
}

TEST(CliSpectrumEstimate, ShowsTheRoundTripError) {
  const RunResult result = RunCli({"spectrum", "--estimate", "30", "25", "20"});
  ASSERT_EQ(result.status, 0) << result.err;
  const std::vector<std::string> lines = Lines(result.out);
  ASSERT_GE(lines.size(), 2u);
  const std::string line = lines.back();
  ASSERT_EQ(line.rfind("round trip: XYZ ", 0), 0u) << line;
  // The prefix "round trip: XYZ " is 16 characters long. Two words stand between z and the
  // difference, and reading label twice skips both.
  std::istringstream words(line.substr(16));
  double x, y, z, delta_e;
  std::string label;
  words >> x >> y >> z >> label >> label >> delta_e;
  // The round trip is the estimate integrated again, and its distance from the target.
  std::vector<std::string> samples;
  // The line before the last holds the estimated samples, separated by tabs. They are fed back
  // through the command to recompute the printed XYZ independently.
  std::istringstream fields(lines[lines.size() - 2]);
  for (std::string field; std::getline(fields, field, '\t');) samples.push_back(field);
  const RunResult again = RunCli(Concat({"spectrum"}, samples));
  ExpectNear(Row(again.out, "XYZ"), {x, y, z}, 2e-4);
  const RunResult difference = RunCli({"delta-e", "--from", "xyz", "--formula", "lab", "30", "25", "20",
                                       std::to_string(x), std::to_string(y), std::to_string(z)});
  ExpectNear(Row(difference.out, "dE*ab"), {delta_e}, 1e-3);
  EXPECT_GT(delta_e, 1) << "two passes of the estimate do not reach this target";
}

// Standard error on a terminal, standard input a pipe that stalls past a second.
std::string ProgressOnTerminal(const std::vector<std::string>& args) {
  int master = -1;
  int input[2];
  if (pipe(input) != 0) return "no pipe";
  const pid_t pid = forkpty(&master, nullptr, nullptr, nullptr);
  if (pid == 0) {
    // forkpty puts all three standard streams on the terminal. Replacing input and output leaves
    // only standard error there, so whatever the parent reads from master is standard error.
    dup2(input[0], STDIN_FILENO);
    // If the child kept this write end, its own standard input would never reach end of file.
    close(input[1]);
    const int null = open("/dev/null", O_WRONLY);
    dup2(null, STDOUT_FILENO);
    std::vector<char*> argv{const_cast<char*>(TINTEX_CLI_PATH)};
    for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    execv(TINTEX_CLI_PATH, argv.data());
    // Reached only if execv fails; _exit keeps the forked copy from running the test program's
    // exit handlers.
    _exit(127);
  }
  close(input[0]);
  const std::string first = "1 2 3\n";
  const std::string rest = "4 5 6\n7 8 9\n";
  ssize_t written = write(input[1], first.data(), first.size());
  std::this_thread::sleep_for(std::chrono::milliseconds(1300));
  written += write(input[1], rest.data(), rest.size());
  // This has to come before the read loop: the command waits for more input until the pipe is
  // closed, and the loop waits for the command to finish.
  close(input[1]);
  std::string seen;
  char buffer[256];
  // On Linux, reading the master fails with an error, rather than returning 0, once the child's
  // side is closed; "> 0" ends the loop either way. Draining before waitpid keeps the child from
  // blocking on a full terminal buffer.
  for (ssize_t count; (count = read(master, buffer, sizeof buffer)) > 0;) seen.append(buffer, count);
  int status = 0;
  waitpid(pid, &status, 0);
  close(master);
  // "no input" and "no pipe" fail both callers, including the one that expects an empty string, so
  // a broken setup cannot pass as silence.
  return written > 0 ? seen : "no input";
}

TEST(CliConventions, ProgressOnlyOnATerminalAndNeverWithJson) {
  const std::string shown = ProgressOnTerminal({"convert", "--format", "tsv", "--input", "-"});
  // The second colour arrives after the 1300 ms stall, so the line is drawn with a count of 2.
  EXPECT_NE(shown.find("\r2 colours"), std::string::npos) << shown;
  EXPECT_EQ(ProgressOnTerminal({"convert", "--json", "--input", "-"}), "");
  const RunResult piped = RunCliIo({"convert", "--format", "tsv", "--input", "-"}, {"", "1 2 3\n", "", {}});
  EXPECT_EQ(piped.err, "");
}

}  // namespace
