// Runs checks against the real libtintex.so as a host would: the library is
// copied into a fresh directory together with the files a scenario needs and
// opened with dlopen in a child process, so that every scenario starts from a
// clean load.
#pragma once

#include <dlfcn.h>

#include <functional>
#include <string>
#include <vector>

namespace host {

struct File {
  std::string name;  // relative to the library's directory
  std::string contents;
};

class Library {
 public:
  explicit Library(std::string directory);
  ~Library();

  // dlopen of the copy; false (with a test failure) when it cannot be opened.
  bool Load();
  // dlclose; the library's unload work runs here.
  void Unload();
  bool loaded() const { return handle_ != nullptr; }

  const std::string& directory() const { return directory_; }
  std::string Path(const std::string& name) const { return directory_ + "/" + name; }

  // What the library wrote to standard error since the scenario began.
  std::string Messages() const;

  // An exported function by name, as a host binds it; null (with a test failure) when absent.
  template <class Function>
  Function* Find(const char* name) {
    return reinterpret_cast<Function*>(FindSymbol(name));
  }

 private:
  void* FindSymbol(const char* name);

  std::string directory_;
  void* handle_ = nullptr;
};

// Builds the directory, forks, and runs body in the child with the library
// loaded. Failures inside the child fail the calling test. The colour-matching
// module lies beside the library unless a scenario leaves it out. The user's
// settings and data directories (XDG_CONFIG_HOME, XDG_DATA_HOME) are "config"
// and "data" inside the scenario's directory.
enum class ColourMatching { kInstalled, kMissing };
void Run(const std::vector<File>& files, const std::function<void(Library&)>& body,
         ColourMatching colourMatching = ColourMatching::kInstalled);

struct Scenario {
  std::vector<File> files;
  // Runs in the parent on the finished directory, before the child starts.
  std::function<void(const std::string& directory)> prepare;
  // The child runs as an unprivileged user (nobody) when the tests run as root,
  // so that file permissions apply to it.
  bool plainUser = false;
  // When not 0, the child's address space is limited to this many bytes
  // (ulimit -v) before the library is loaded.
  size_t addressSpaceLimit = 0;
  ColourMatching colourMatching = ColourMatching::kInstalled;
};
void RunScenario(const Scenario& scenario, const std::function<void(Library&)>& body);

}  // namespace host
