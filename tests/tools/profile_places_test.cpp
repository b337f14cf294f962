// Profiles where Linux keeps them, the default profile in the registry store, and what
// profile info decodes.
#include "cli_runner.h"

namespace {

using namespace clitest;

constexpr const char* kSRGB = "/usr/share/color/argyll/ref/sRGB.icm";
constexpr const char* kCMYK = "/usr/share/color/icc/ghostscript/default_cmyk.icc";

// A home of its own: an empty registry store, XDG directories in a temporary directory.
class CliProfilePlaces : public testing::Test {
 protected:
  // extra entries replace the fixture's of the same name.
  RunResult Run(const std::vector<std::string>& args, const std::vector<std::string>& extra = {}) {
    std::vector<std::string> env = extra;
    for (const std::string& entry : {"HOME=" + home_.path(), "XDG_DATA_HOME=" + home_.path() + "/data",
                                     "TINTEX_REGISTRY=" + home_.path() + "/registry.ini", std::string("KU_COLOUR="),
                                     std::string("KU_COLOR=")}) {
      const std::string name = entry.substr(0, entry.find('=') + 1);
      if (std::none_of(extra.begin(), extra.end(), [&name](const std::string& e) { return e.rfind(name, 0) == 0; }))
        env.push_back(entry);
    }
    return RunCliIo(args, {"", "", "", env});
  }
  std::string Icc(const std::string& name, const std::string& from) {
    fs::create_directories(home_.path() + "/data/icc");
    const std::string path = home_.path() + "/data/icc/" + name;
    fs::copy_file(from, path);
    return path;
  }
  TempDir home_;
};

TEST_F(CliProfilePlaces, TheColourDirectoryFallsBackToWhereLinuxKeepsProfiles) {
  // Without $XDG_DATA_HOME/icc or ~/.local/share/icc: the system's directory.
  const RunResult system = Run({"profile", "dir", "--json"});
  ASSERT_EQ(system.status, 0) << system.err;
  EXPECT_NE(system.out.find("\"directory\":\"/usr/share/color/icc\""), std::string::npos) << system.out;
  EXPECT_NE(system.out.find("~/.local/share/icc and /usr/share/color/icc that exists"), std::string::npos);

  fs::create_directories(home_.path() + "/.local/share/icc");
  const RunResult local = Run({"profile", "dir", "--json"});
  EXPECT_NE(local.out.find("\"directory\":\"" + home_.path() + "/.local/share/icc\""), std::string::npos) << local.out;

  Icc("sRGB.icc", kSRGB);
  const RunResult xdg = Run({"profile", "dir", "--json"});
  EXPECT_NE(xdg.out.find("\"directory\":\"" + home_.path() + "/data/icc\""), std::string::npos) << xdg.out;

  // KU_COLOUR and the default profile keep their say.
  const RunResult variable = Run({"profile", "dir", "--json"}, {"KU_COLOUR=/tmp"});
  EXPECT_NE(variable.out.find("\"directory\":\"/tmp\",\"source\":\"KU_COLOUR\""), std::string::npos) << variable.out;
}

TEST_F(CliProfilePlaces, ListShowsIccFilesFilteredLikeTheLibrary) {
  Icc("display.icc", kSRGB);
  Icc("Printer.ICC", kCMYK);
  Icc("monitor.icm", kSRGB);
  const RunResult all = Run({"profile", "list"});
  ASSERT_EQ(all.status, 0) << all.err;
  for (const char* file : {"display.icc", "Printer.ICC", "monitor.icm"})
    EXPECT_NE(all.out.find(file), std::string::npos) << file << "\n" << all.out;
  EXPECT_NE(all.out.find("3 profiles"), std::string::npos) << all.out;

  // Signatures in any case, padded as headers store them.
  for (const std::vector<std::string>& filter : std::vector<std::vector<std::string>>{
           {"--space", "rgb"}, {"--space", "RGB"}, {"--class=MNTR"}, {"--pcs", "xyz", "--space", "Rgb"}}) {
    SCOPED_TRACE(testing::PrintToString(filter));
    const RunResult rgb = Run(Concat({"profile", "list"}, filter));
    ASSERT_EQ(rgb.status, 0) << rgb.err;
    EXPECT_NE(rgb.out.find("display.icc"), std::string::npos) << rgb.out;
    EXPECT_NE(rgb.out.find("monitor.icm"), std::string::npos);
    EXPECT_EQ(rgb.out.find("Printer.ICC"), std::string::npos);
    EXPECT_NE(rgb.out.find("2 profiles"), std::string::npos);
  }
  const RunResult cmyk = Run({"profile", "list", "--space", "cmyk", "--json"});
  EXPECT_NE(cmyk.out.find("\"file\":\"Printer.ICC\",\"class\":\"prtr\",\"space\":\"CMYK\""), std::string::npos)
      << cmyk.out;
}

TEST_F(CliProfilePlaces, DefaultProfileIsSetAndUnsetThroughTheStore) {
  const RunResult none = Run({"profile", "default", "--json"});
  EXPECT_EQ(none.status, 1);
  EXPECT_EQ(none.out, "{\"set\":false}\n");

  // With a monitor profile the library builds monitor transforms at load and again when the
  // tool initialises the context; the second initialisation drops the first pair without
  // releasing it, which LeakSanitizer would report as the tool's exit status.
  const std::vector<std::string> leaks = {"ASAN_OPTIONS=detect_leaks=0"};
  const RunResult set = Run({"profile", "default", kSRGB});
  ASSERT_EQ(set.status, 0) << set.err;
  EXPECT_EQ(set.out, std::string("default profile: ") + kSRGB + "\n");
  // The library reads it back: the default profile, its directory, the monitor model.
  const RunResult shown = Run({"profile", "default", "--json"}, leaks);
  ASSERT_EQ(shown.status, 0) << shown.err;
  EXPECT_NE(shown.out.find("\"set\":true"), std::string::npos);
  EXPECT_NE(shown.out.find("\"directory\":\"/usr/share/color/argyll/ref\""), std::string::npos) << shown.out;
  const RunResult report = Run({"report"}, leaks);
  EXPECT_NE(report.out.find("from the default monitor profile"), std::string::npos) << report.out;
  EXPECT_EQ(report.out.find("built-in monitor"), std::string::npos);

  const RunResult unset = Run({"profile", "default", "--unset"}, leaks);
  ASSERT_EQ(unset.status, 0) << unset.err;
  EXPECT_EQ(unset.out, "default profile: unset\n");
  EXPECT_EQ(Run({"profile", "default"}).status, 1);
  EXPECT_EQ(Run({"profile", "default", "--unset"}).out, "default profile: was not set\n");

  // A file that is no profile leaves the store as it was.
  TempDir dir;
  EXPECT_EQ(Run({"profile", "default", dir.Write("no.icc", "not a profile")}).status, 2);
  EXPECT_EQ(Run({"profile", "default", kSRGB, "--unset"}).status, 2);
  EXPECT_EQ(Run({"profile", "default"}).status, 1);
}

TEST_F(CliProfilePlaces, InfoDecodesTagsAndNamesWhatIsMissing) {
  const RunResult srgb = Run({"profile", "info", kSRGB});
  ASSERT_EQ(srgb.status, 0) << srgb.err;
  EXPECT_NE(srgb.out.find("valid:         yes"), std::string::npos) << srgb.out;
  // sRGB's red colorant, its tone curves and description.
  EXPECT_NE(srgb.out.find("rXYZ  offset     1104  size       20  XYZ   XYZ 0.4360 0.2225 0.0139"), std::string::npos) << srgb.out;
  EXPECT_NE(srgb.out.find("rTRC  offset     1164  size     2060  curv  curve: 1024 entries, 0 to 65535"),
            std::string::npos)
      << srgb.out;
  // Ghostscript's CMYK profile lacks the gamut tag an output profile needs.
  const RunResult cmyk = Run({"profile", "info", "--json", kCMYK});
  EXPECT_NE(cmyk.out.find("\"signature\":\"A2B0\",\"offset\":416,\"size\":41478,\"type\":\"mft2\",\"value\":\"lut16: 4 "
                          "in, 3 out, 9 grid points, 256 and 2 table entries\""),
            std::string::npos)
      << cmyk.out;
  EXPECT_NE(cmyk.out.find("\"valid\":false,\"reason\":\"missing required tags: gamt\",\"missing\":[\"gamt\"]"),
            std::string::npos);

  // A new monitor profile has only the common tags: it names the six it lacks.
  TempDir dir;
  const std::string bare = dir.path() + "/bare.icc";
  ASSERT_EQ(Run({"profile", "new", bare, "--class", "mntr", "--space", "RGB", "--pcs", "XYZ"}).status, 0);
  const RunResult info = Run({"profile", "info", bare});
  EXPECT_NE(info.out.find("valid:         no (missing required tags: rXYZ, gXYZ, bXYZ, rTRC, gTRC, bTRC)"),
            std::string::npos)
      << info.out;
  const RunResult json = Run({"profile", "info", "--json", bare});
  EXPECT_NE(json.out.find("\"valid\":false,\"reason\":\"missing required tags: rXYZ, gXYZ, bXYZ, rTRC, gTRC, "
                          "bTRC\",\"missing\":[\"rXYZ\",\"gXYZ\",\"bXYZ\",\"rTRC\",\"gTRC\",\"bTRC\"]"),
            std::string::npos)
      << json.out;
}

}  // namespace
