// tintex.dll as a Windows host loads it: copied with the runtime DLLs (and
// kucmm.dll, and any module a test adds) into a fresh directory with the data
// files a scenario needs, loaded with LoadLibraryA and removed with its
// directory at the end.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

// A file of the build's bin directory, where tintex.dll and kucmm.dll are.
std::string Bin(const std::string& file);

class Library {
 public:
  // files: name to text, written beside the library; modules: paths of further
  // DLLs copied beside it.
  explicit Library(const std::map<std::string, std::string>& files, bool withKucmm = true,
                   const std::vector<std::string>& modules = {});
  ~Library();
  Library(const Library&) = delete;
  Library& operator=(const Library&) = delete;

  bool loaded() const { return module_ != nullptr; }
  void* module() const { return module_; }
  const std::string& directory() const { return directory_; }

  // The entry of that name, typed after the library's own declaration.
  template <class Function>
  Function* Get(Function*, const char* name) const {
    void* entry = Find(name);
    EXPECT_NE(entry, nullptr) << name;
    return reinterpret_cast<Function*>(entry);
  }

 private:
  void* Find(const char* name) const;

  std::string directory_;
  void* module_ = nullptr;
};

#define TINTEX_ENTRY(library, name) (library).Get(&name, #name)
