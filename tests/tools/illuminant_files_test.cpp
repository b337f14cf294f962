// The CIE standard illuminants shipped beside the library.
#include "cli_runner.h"

namespace {

using namespace clitest;

struct PublishedWhite {
  const char* tag;
  double x, z;         // the CIE's white for the 2° observer, Y = 100
  double z_tolerance;  // the fluorescent lines lie between the 10 nm samples
};

TEST(CliIlluminantFiles, EachWhiteIsThePublishedOne) {
  const PublishedWhite whites[] = {
      {"A", 109.85, 35.58, 0.5},   {"C", 98.07, 118.23, 0.5},  {"D55", 95.68, 92.14, 0.5},
      {"D75", 94.97, 122.61, 0.5}, {"E", 100.00, 100.00, 0.5}, {"F1", 92.83, 103.66, 0.7},
      {"F2", 99.19, 67.39, 0.5},   {"F3", 103.75, 49.86, 0.5}, {"F4", 109.15, 38.81, 0.5},
      {"F5", 90.87, 98.72, 0.5},   {"F6", 97.31, 60.19, 0.5},  {"F7", 95.04, 108.75, 0.7},
      {"F8", 96.41, 82.43, 0.7},   {"F9", 100.36, 67.87, 0.5}, {"F10", 96.17, 81.71, 0.5},
      {"F11", 100.96, 64.35, 0.5}, {"F12", 108.13, 39.33, 0.5},
  };
  for (const PublishedWhite& white : whites) {
    SCOPED_TRACE(white.tag);
    // Lab 100 0 0 is the white of the current illuminant.
    const RunResult result = RunCli({"convert", "--illuminant", white.tag, "--from", "lab", "--to", "xyz", "100,0,0"});
    ASSERT_EQ(result.status, 0) << result.err;
    const std::vector<double> xyz = Row(result.out, "XYZ");
    ASSERT_EQ(xyz.size(), 3u);
    EXPECT_NEAR(xyz[0], white.x, 0.5);
    EXPECT_NEAR(xyz[1], 100, 1e-4);
    EXPECT_NEAR(xyz[2], white.z, white.z_tolerance);
  }
}

TEST(CliIlluminantFiles, ListedAfterTheBuiltInOnesWithTheirNames) {
  const RunResult result = RunCli({"illuminants", "--json"});
  ASSERT_EQ(result.status, 0) << result.err;
  EXPECT_NE(result.out.find("{\"index\":0,\"tag\":\"D65\""), std::string::npos);
  EXPECT_NE(result.out.find("{\"index\":1,\"tag\":\"D50\""), std::string::npos);
  for (const char* entry : {"\"tag\":\"A\",\"name\":\"CIE A (incandescent, 2856 K)\"",
                            "\"tag\":\"F11\",\"name\":\"CIE F11 (narrow band 4000 K)\"",
                            "\"tag\":\"D55\",\"name\":\"CIE D55 (daylight, 5503 K)\""})
    EXPECT_NE(result.out.find(entry), std::string::npos) << entry;
  // The tags match in any case, and a spectrum follows the illuminant chosen.
  const RunResult a = RunCli(Concat({"spectrum", "--illuminant", "a"}, Samples("1")));
  ASSERT_EQ(a.status, 0) << a.err;
  ExpectNear(Row(a.out, "CCT"), {2856}, 40);
}

TEST(CliIlluminantImport, WritesAFileTheLibraryThenLists) {
  TempDir dir;
  fs::copy_file(TINTEX_LIBRARY_PATH, fs::path(dir.path()) / "libtintex.so.1");
  // Argyll's F5 from 380 to 780 nm in 5 nm steps; the grid's samples are among them.
  const RunResult imported = RunCli({"illuminant", "import", "/usr/share/color/argyll/ref/F5.sp", "--tag", "ArgyllF5",
                                     "--name=F5 from Argyll", "--dir", dir.path(), "--json"});
  ASSERT_EQ(imported.status, 0) << imported.err;
  EXPECT_EQ(imported.out, "{\"file\":\"" + dir.path() + "/ArgyllF5.CSI\",\"tag\":\"ArgyllF5\",\"name\":\"F5 from Argyll\"}\n");
  const RunResult listed = RunCli({"illuminants"}, dir.path());
  ASSERT_EQ(listed.status, 0) << listed.err;
  EXPECT_EQ(Lines(listed.out).back(), "    2  ArgyllF5     F5 from Argyll");
  // Scaled to 100 at the largest sample on the grid: 19.50 at 580 nm (the lines at 405 and
  // 435 nm lie between grid wavelengths).
  std::ifstream file(dir.path() + "/ArgyllF5.CSI");
  std::vector<std::string> lines;
  for (std::string line; std::getline(file, line);) lines.push_back(line);
  ASSERT_EQ(lines.size(), 34u);
  EXPECT_EQ(lines[0], "CIEI");
  EXPECT_NEAR(std::stod(lines[2]), 100 * 2.92 / 19.50, 1e-3) << "390 nm";
  EXPECT_NEAR(std::stod(lines[3]), 100 * 5.10 / 19.50, 1e-3) << "400 nm";

  // An existing file stays; bad tags and names write nothing.
  const std::vector<std::vector<std::string>> refused = {
      {"--tag", "ArgyllF5", "--name", "again"},
      {"--tag", "../F5", "--name", "up"},
      {"--tag", "", "--name", "none"},
      {"--tag", std::string(32, 'T'), "--name", "long"},
      {"--tag", "Q", "--name", "say \"hi\""},
  };
  for (const std::vector<std::string>& options : refused) {
    SCOPED_TRACE(testing::PrintToString(options));
    const RunResult result = RunCli(Concat({"illuminant", "import", "/usr/share/color/argyll/ref/F5.sp", "--dir", dir.path()}, options));
    EXPECT_EQ(result.status, 2);
    EXPECT_EQ(Lines(result.err).size(), 1u);
  }
  EXPECT_EQ(RunCli({"illuminant", "import", "/usr/share/color/argyll/ref/ColorChecker.cie", "--tag", "CC", "--name",
                    "x", "--dir", dir.path()})
                .status,
            2);
  // Without --dir: the user's data directory, which the library also reads.
  TempDir data;
  const RunResult user = RunCliIo({"illuminant", "import", "/usr/share/color/argyll/ref/F5.sp", "--tag", "UserF5",
                                   "--name", "mine"},
                                  {"", "", "", {"XDG_DATA_HOME=" + data.path()}});
  ASSERT_EQ(user.status, 0) << user.err;
  EXPECT_TRUE(fs::exists(data.path() + "/tintex/UserF5.CSI"));
  const RunResult mine = RunCliIo({"illuminants"}, {"", "", "", {"XDG_DATA_HOME=" + data.path()}});
  EXPECT_NE(mine.out.find("  UserF5       mine"), std::string::npos) << mine.out;

  size_t files = 0;
  for (const fs::directory_entry& entry : fs::directory_iterator(dir.path())) files += entry.path().extension() == ".CSI";
  EXPECT_EQ(files, 1u);
}

}  // namespace
