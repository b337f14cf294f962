#include "library.h"

#include "loader.h"

std::string Bin(const std::string& file) { return std::string(TINTEX_BIN_DIR) + "/" + file; }

Library::Library(const std::map<std::string, std::string>& files, bool withKucmm,
                 const std::vector<std::string>& modules)
    : directory_(win::MakeTempDirectory()) {
  if (directory_.empty()) {
    ADD_FAILURE() << "no temporary directory";
    return;
  }
  std::vector<std::string> copies = {Bin("tintex.dll"), Bin("libgcc_s_dw2-1.dll"), Bin("libwinpthread-1.dll")};
  if (withKucmm) copies.push_back(Bin("kucmm.dll"));
  copies.insert(copies.end(), modules.begin(), modules.end());
  for (const std::string& module : copies) EXPECT_TRUE(win::CopyInto(module, directory_)) << module;
  for (const auto& [name, text] : files) EXPECT_TRUE(win::WriteText(directory_ + "\\" + name, text)) << name;
  module_ = win::Load(directory_ + "\\tintex.dll");
}

Library::~Library() {
  if (module_ != nullptr) win::Free(module_);
  if (!directory_.empty()) win::RemoveTree(directory_);
}

void* Library::Find(const char* name) const { return win::Find(module_, name); }
