// The man pages made from the --help texts, and the bash completion.
#include "cli_runner.h"

namespace {

using namespace clitest;

// The commands "tintex --help" lists.
std::vector<std::string> Commands() {
  // The help text is read line by line: collecting starts after a line that is exactly "commands:"
  // and ends at the next empty line, and the first word of each line between is the name. If that
  // heading is absent the result is empty, which the man page test catches with its minimum of
  // ten.
  std::vector<std::string> commands;
  bool listing = false;
  for (const std::string& line : Lines(RunCli({"--help"}).out)) {
    if (line == "commands:") {
      listing = true;
    } else if (listing && line.empty()) {
      break;
    } else if (listing) {
      std::istringstream words(line);
      std::string name;
      words >> name;
      commands.push_back(name);
    }
  }
  return commands;
}

// A file that cannot be opened reads as an empty string, so a missing page shows up as failed
// searches in the caller and not as an error here.
std::string ReadFile(const std::string& path) {
  std::ifstream file(path);
  return std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
}

TEST(CliManPages, OnePagePerCommandFromItsHelp) {
  if (std::string(TINTEX_MAN_DIR).empty()) GTEST_SKIP() << "built without help2man";
  const std::vector<std::string> commands = Commands();
  ASSERT_GE(commands.size(), 10u);
  const std::string overview = ReadFile(std::string(TINTEX_MAN_DIR) + "/tintex.1");
  EXPECT_NE(overview.find(".TH TINTEX \"1\""), std::string::npos);
  EXPECT_NE(overview.find("Exit status: 0 success"), std::string::npos);
  for (const std::string& command : commands) {
    SCOPED_TRACE(command);
    std::string upper = command;
    // The cast to unsigned char comes first because std::toupper is undefined for negative values
    // other than EOF.
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    const std::string page = ReadFile(std::string(TINTEX_MAN_DIR) + "/tintex-" + command + ".1");
    EXPECT_NE(page.find(".TH TINTEX-" + upper + " \"1\""), std::string::npos);
    EXPECT_NE(page.find(".SH NAME\ntintex-" + command + " \\- "), std::string::npos) << page.substr(0, 300);
    std::string escaped;  // man escapes hyphens
    // The usage line is searched in its escaped form, so "delta-e" becomes "delta\-e", while the
    // .TH and .SH NAME checks above use the plain name.
    for (const char c : command) escaped += c == '-' ? std::string("\\-") : std::string(1, c);
    EXPECT_NE(page.find("usage: tintex " + escaped), std::string::npos);
    EXPECT_NE(page.find("\\-\\-json"), std::string::npos);
  }
}

// What bash completes for the last of the words of a command line.
std::string Complete(const std::string& words) {
  // A small bash script stands in for an interactive shell: it fills COMP_WORDS, points COMP_CWORD
  // at the last word, calls _tintex and prints COMPREPLY joined by blanks. "tintex convert --fr"
  // gives three words and COMP_CWORD 2. Standard error is merged in, so a script error appears in
  // the returned text and breaks the comparison.
  TempDir dir;
  const std::string path = dir.Write("complete.sh", "source " TINTEX_COMPLETION_PATH "\nCOMP_WORDS=(" + words +
                                                        ")\nCOMP_CWORD=$((${#COMP_WORDS[@]} - 1))\n_tintex\n"
                                                        "echo \"${COMPREPLY[*]}\"\n");
  std::FILE* pipe = popen(("bash " + path + " 2>&1").c_str(), "r");
  if (pipe == nullptr) return "no bash";
  std::string out;
  char buffer[512];
  for (size_t count; (count = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) out.append(buffer, count);
  pclose(pipe);
  while (!out.empty() && out.back() == '\n') out.pop_back();
  return out;
}

TEST(CliCompletion, CommandsOptionsAndValues) {
  // A name typed in full must still be offered. The comparison goes word by word because one name
  // can begin another, as "illuminant" does "illuminants", and both may then come back.
  for (const std::string& command : Commands()) {
    std::istringstream words(Complete("tintex " + command));
    std::vector<std::string> offered;
    for (std::string word; words >> word;) offered.push_back(word);
    EXPECT_NE(std::find(offered.begin(), offered.end(), command), offered.end()) << command;
  }
  // These compare the whole reply, so an extra candidate fails as surely as a missing one.
  EXPECT_EQ(Complete("tintex convert --fr"), "--from");
  EXPECT_EQ(Complete("tintex convert --from lc"), "lch lchuv");
  EXPECT_EQ(Complete("tintex delta-e --formula c"), "cmc");
  EXPECT_EQ(Complete("tintex profile de"), "default");
  EXPECT_EQ(Complete("tintex profile default --un"), "--unset");
  EXPECT_EQ(Complete("tintex plot ch"), "chromaticity");
  EXPECT_EQ(Complete("tintex spectrum --format cg"), "cgats");
}

}  // namespace
