#include "host/host_harness.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace host {

namespace fs = std::filesystem;

constexpr uid_t kNobody = 65534;

Library::Library(std::string directory) : directory_(std::move(directory)) {}

Library::~Library() { Unload(); }

bool Library::Load() {
  if (handle_ != nullptr) return true;
  handle_ = dlopen(Path("libtintex.so").c_str(), RTLD_NOW | RTLD_LOCAL);
  if (handle_ == nullptr) ADD_FAILURE() << "dlopen: " << dlerror();
  return handle_ != nullptr;
}

void Library::Unload() {
  if (handle_ == nullptr) return;
  EXPECT_EQ(dlclose(handle_), 0) << dlerror();
  handle_ = nullptr;
}

std::string Library::Messages() const {
  std::fflush(stderr);
  std::ifstream in(Path("stderr.txt"));
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

void* Library::FindSymbol(const char* name) {
  void* symbol = handle_ ? dlsym(handle_, name) : nullptr;
  if (symbol == nullptr) ADD_FAILURE() << "the library exports no " << name;
  return symbol;
}

void Run(const std::vector<File>& files, const std::function<void(Library&)>& body,
         ColourMatching colourMatching) {
  Scenario scenario;
  scenario.files = files;
  scenario.colourMatching = colourMatching;
  RunScenario(scenario, body);
}

void RunScenario(const Scenario& scenario, const std::function<void(Library&)>& body) {
  char pattern[] = "/tmp/tintex-host-XXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  const std::string directory = pattern;
  fs::copy_file(TINTEX_LIBRARY_PATH, directory + "/libtintex.so");
#ifdef TINTEX_KUCMM_PATH
  if (scenario.colourMatching == ColourMatching::kInstalled) {
    fs::copy_file(TINTEX_KUCMM_PATH, directory + "/libkucmm.so");
  }
#endif
  for (const File& file : scenario.files) {
    const fs::path path = fs::path(directory) / file.name;
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << file.contents;
  }
  // stderr.txt is made here, so that an unprivileged child can still write it.
  std::ofstream(directory + "/stderr.txt").close();
  const bool dropPrivileges = scenario.plainUser && geteuid() == 0;
  if (dropPrivileges) {
    // Everything the parent made is the plain user's to read; what it must
    // not change the scenario's prepare step locks again.
    for (const auto& entry : fs::recursive_directory_iterator(directory)) {
      if (!entry.is_symlink()) chown(entry.path().c_str(), kNobody, kNobody);
    }
    chown(directory.c_str(), kNobody, kNobody);
  }
  if (scenario.prepare) scenario.prepare(directory);

  std::fflush(nullptr);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // The child keeps the host's settings out of the scenario.
    setenv("TINTEX_REGISTRY", (directory + "/registry.ini").c_str(), 1);
    setenv("XDG_CONFIG_HOME", (directory + "/config").c_str(), 1);
    setenv("XDG_DATA_HOME", (directory + "/data").c_str(), 1);
    unsetenv("TINTEX_WINDOWS_VERSION");
    if (!std::freopen((directory + "/stderr.txt").c_str(), "a", stderr)) _exit(3);
    if (dropPrivileges && (setgid(kNobody) != 0 || setuid(kNobody) != 0)) _exit(4);
    if (scenario.addressSpaceLimit != 0) {
      const rlimit limit{scenario.addressSpaceLimit, scenario.addressSpaceLimit};
      if (setrlimit(RLIMIT_AS, &limit) != 0) _exit(5);
    }
    // A start-up that hangs fails the scenario instead of the whole run.
    alarm(120);
    {
      Library library(directory);
      if (library.Load()) body(library);
    }
    std::fflush(nullptr);
    _exit(::testing::Test::HasFailure() ? 1 : 0);
  }

  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  if (WIFSIGNALED(status)) {
    ADD_FAILURE() << "the host process died of signal " << WTERMSIG(status);
  } else {
    EXPECT_EQ(WEXITSTATUS(status), 0) << "checks failed in the host process (see above); its messages:\n"
                                      << std::ifstream(directory + "/stderr.txt").rdbuf();
  }
  fs::remove_all(directory);
}

}  // namespace host
