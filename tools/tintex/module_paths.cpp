// Kept apart from the library's headers: <windows.h> declares names of its own
// that the public headers also declare.
#include "module_paths.h"

#ifdef _WIN32
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#else
#include <dlfcn.h>
#include <unistd.h>
#endif

#include <cstdlib>

namespace cli {
namespace {

#ifdef _WIN32
constexpr char kSeparator = '\\';

std::string ModulePath(HMODULE module) {
  char path[MAX_PATH];
  const DWORD length = GetModuleFileNameA(module, path, sizeof path);
  return length > 0 && length < sizeof path ? std::string(path, length) : "";
}
#else
constexpr char kSeparator = '/';
#endif

}  // namespace

std::string LibraryDirectory() {
#ifdef _WIN32
  const HMODULE library = GetModuleHandleA("tintex.dll");
  const std::string path = library != nullptr ? ModulePath(library) : "";
#else
  // Found from one of the library's exports: where its real file lies, as the
  // library itself reads it.
  void* entry = dlsym(RTLD_DEFAULT, "DllMain");
  Dl_info info{};
  if (entry == nullptr || dladdr(entry, &info) == 0 || info.dli_fname == nullptr) return "";
  char* real = realpath(info.dli_fname, nullptr);
  const std::string path = real != nullptr ? real : info.dli_fname;
  std::free(real);
#endif
  if (path.empty()) return "";
  const size_t slash = path.rfind(kSeparator);
  return slash == std::string::npos ? "." : path.substr(0, slash);
}

std::string ExecutableDirectory() {
#ifdef _WIN32
  const std::string text = ModulePath(nullptr);
#else
  char path[4096];
  const ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
  if (length <= 0) return "";
  const std::string text(path, static_cast<size_t>(length));
#endif
  const size_t slash = text.rfind(kSeparator);
  return slash == std::string::npos || slash == 0 ? "" : text.substr(0, slash);
}

std::string AbsolutePath(const std::string& file) {
#ifdef _WIN32
  char* absolute = _fullpath(nullptr, file.c_str(), 0);
#else
  char* absolute = realpath(file.c_str(), nullptr);
#endif
  if (absolute == nullptr) return "";
  const std::string path = absolute;
  std::free(absolute);
  return path;
}

}  // namespace cli
