// Runs the tintex CLI as a child process and gives what it printed and the status it exited with.
#pragma once

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

// Runs the built command line program in a forked child with chosen arguments, input, environment
// and output destination, and hands back what it printed and how it ended. The standard streams
// are files rather than pipes, so the parent can wait for the child first and read afterwards,
// without either side blocking on a full pipe. RunCli is the short form of RunCliIo. Its text goes
// through Lines, Row or JsonArray to become numbers that ExpectNear compares. The remaining
// helpers build argument lists and give a test a directory of its own.
extern char** environ;

namespace clitest {

namespace fs = std::filesystem;

struct RunResult {
  // Stays -1 when the child could not be started or waited for; that case is recorded as a test
  // failure too.
  int status = -1;  // exit status, or -signal
  std::string out;
  std::string err;
};

// Takes over the file and closes it. The rewind is needed because the child's writes moved the
// file offset, which parent and child share after the fork.
inline std::string ReadAll(std::FILE* file) {
  std::string text;
  std::rewind(file);
  char buffer[4096];
  size_t count;
  while ((count = std::fread(buffer, 1, sizeof buffer, file)) > 0) text.append(buffer, count);
  std::fclose(file);
  return text;
}

struct RunIo {
  std::string library_dir;  // when set, the CLI loads the copy of libtintex.so.1 there instead of the built one
  std::string input;        // written to its standard input
  std::string out_path;     // where its standard output goes instead of a temporary file
  std::vector<std::string> env;  // NAME=value entries that replace those of the environment
};

inline RunResult RunCliIo(const std::vector<std::string>& args, const RunIo& io) {
  std::FILE* out = io.out_path.empty() ? std::tmpfile() : std::fopen(io.out_path.c_str(), "w");
  std::FILE* err = std::tmpfile();
  std::FILE* in = std::tmpfile();
  if (out == nullptr || err == nullptr || in == nullptr) {
    ADD_FAILURE() << "no temporary files";
    return {};
  }
  std::fwrite(io.input.data(), 1, io.input.size(), in);
  // The flush puts the input into the file before the fork, and the rewind sets the shared offset
  // back so that the child reads from the first byte.
  std::fflush(in);
  std::rewind(in);
  // The environment less what io replaces.
  const auto replaced = [&io](const std::string& entry) {
    if (entry.rfind("LD_LIBRARY_PATH=", 0) == 0) return true;
    // The comparison includes the equals sign, so an added A=1 replaces A=2 but leaves AB=2 alone.
    for (const std::string& added : io.env)
      if (entry.compare(0, added.find('=') + 1, added, 0, added.find('=') + 1) == 0) return true;
    return false;
  };
  std::vector<std::string> env;
  for (char** entry = environ; *entry != nullptr; ++entry)
    if (!replaced(*entry)) env.push_back(*entry);
  if (!io.library_dir.empty()) env.push_back("LD_LIBRARY_PATH=" + io.library_dir);
  env.insert(env.end(), io.env.begin(), io.env.end());
  std::vector<char*> argv{const_cast<char*>(TINTEX_CLI_PATH)};
  for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);
  std::vector<char*> envp;
  // These pointers refer into env, so env must not grow or change after this point.
  for (std::string& entry : env) envp.push_back(entry.data());
  envp.push_back(nullptr);

  const pid_t pid = fork();
  if (pid == 0) {
    dup2(fileno(in), STDIN_FILENO);
    dup2(fileno(out), STDOUT_FILENO);
    dup2(fileno(err), STDERR_FILENO);
    execve(TINTEX_CLI_PATH, argv.data(), envp.data());
    // Reached when execve fails. _exit skips the exit handlers and stdio buffers copied from the
    // parent, which would otherwise run or be written twice.
    _exit(127);
  }
  RunResult result;
  int status = 0;
  if (pid < 0 || waitpid(pid, &status, 0) != pid) {
    ADD_FAILURE() << "could not run " << TINTEX_CLI_PATH;
  } else {
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
  }
  std::fclose(in);
  // With out_path set, the caller reads that file itself and out stays empty.
  if (io.out_path.empty())
    result.out = ReadAll(out);
  else
    std::fclose(out);
  result.err = ReadAll(err);
  return result;
}

inline RunResult RunCli(const std::vector<std::string>& args, const std::string& library_dir = "") {
  return RunCliIo(args, {library_dir, "", "", {}});
}

inline std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream stream(text);
  for (std::string line; std::getline(stream, line);) lines.push_back(line);
  return lines;
}

// The numbers after label on the first text line that starts with it as a word.
inline std::vector<double> Row(const std::string& text, const std::string& label) {
  for (const std::string& line : Lines(text)) {
    std::istringstream words(line);
    std::string first;
    // Comparing the whole first word keeps LCh from matching the LCh(uv) row.
    if (!(words >> first) || first != label) continue;
    std::vector<double> values;
    for (double value; words >> value;) values.push_back(value);
    return values;
  }
  return {};
}

// The numbers of the JSON array under "key".
inline std::vector<double> JsonArray(const std::string& json, const std::string& key) {
  const std::string opening = "\"" + key + "\":[";
  const size_t start = json.find(opening);
  if (start == std::string::npos) return {};
  const size_t end = json.find(']', start);
  std::vector<double> values;
  std::istringstream items(json.substr(start + opening.size(), end - start - opening.size()));
  for (std::string item; std::getline(items, item, ',');) values.push_back(std::stod(item));
  return values;
}

inline void ExpectNear(const std::vector<double>& actual, const std::vector<double>& expected, double tolerance) {
  // The assertion leaves this function alone, not the calling test; it keeps the loop from reading
  // past the end of actual.
  ASSERT_EQ(actual.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) EXPECT_NEAR(actual[i], expected[i], tolerance) << "component " << i;
}

inline std::string Repeat(const std::string& item, int count, const std::string& separator) {
  std::string text;
  for (int i = 0; i < count; ++i) text += (i == 0 ? "" : separator) + item;
  return text;
}

inline std::vector<std::string> Samples(const std::string& value, int count = 32) {
  return std::vector<std::string>(count, value);
}

inline std::vector<std::string> Concat(std::vector<std::string> head, const std::vector<std::string>& tail) {
  head.insert(head.end(), tail.begin(), tail.end());
  return head;
}

// A fresh directory, removed with everything in it at the end of the test.
class TempDir {
 public:
  TempDir() {
    // mkdtemp fills in the X characters in place. If it fails, path_ stays empty and the
    // destructor removes nothing.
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

}  // namespace clitest
