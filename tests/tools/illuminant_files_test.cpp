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
      {"F11", 100.96, 64.35, 0.5},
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

}  // namespace
