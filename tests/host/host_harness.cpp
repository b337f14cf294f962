#include "host/host_harness.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace host {

namespace fs = std::filesystem;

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
  char pattern[] = "/tmp/tintex-host-XXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  const std::string directory = pattern;
  fs::copy_file(TINTEX_LIBRARY_PATH, directory + "/libtintex.so");
#ifdef TINTEX_KUCMM_PATH
  if (colourMatching == ColourMatching::kInstalled) fs::copy_file(TINTEX_KUCMM_PATH, directory + "/libkucmm.so");
#else
  (void)colourMatching;
#endif
  for (const File& file : files) {
    const fs::path path = fs::path(directory) / file.name;
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << file.contents;
  }

  std::fflush(nullptr);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // The child keeps the host's settings out of the scenario.
    setenv("TINTEX_REGISTRY", (directory + "/registry.ini").c_str(), 1);
    unsetenv("TINTEX_WINDOWS_VERSION");
    if (!std::freopen((directory + "/stderr.txt").c_str(), "w", stderr)) _exit(3);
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
