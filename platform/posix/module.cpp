// Module paths through dladdr, and run-time loading through dlopen with the
// Windows module names mapped to shared-object names.
#include <dlfcn.h>
#include <link.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <string>

#include "platform/hook_state.h"
#include "platform/platform.h"
#include "platform/posix/last_error.h"
#include "platform/posix/text.h"

namespace platform {
namespace {

// A function defined in this file lies inside the loaded object that holds this code, so dladdr on
// its address finds that object.
void* AddressInThisModule() { return reinterpret_cast<void*>(&ThisModule); }

std::string ExecutablePath() {
  char path[PATH_MAX];
  // readlink writes no final zero and cuts a long path silently, so a result that fills the whole
  // buffer counts as unknown.
  const ssize_t length = readlink("/proc/self/exe", path, sizeof path);
  return length > 0 && static_cast<size_t>(length) < sizeof path ? std::string(path, static_cast<size_t>(length)) : "";
}

// The absolute path of the file that holds this code: the shared library, or
// the executable when the code is linked into it.
std::string ThisModulePath() {
  if (std::string directory; hooks::ModuleDirectory(&directory)) return directory + "/libtintex.so";
  Dl_info info;
  link_map* map = nullptr;
  if (dladdr1(AddressInThisModule(), &info, reinterpret_cast<void**>(&map), RTLD_DL_LINKMAP) == 0) return "";
  // The main program's link map entry has an empty name; in that case the path comes from
  // /proc/self/exe.
  if (map == nullptr || map->l_name == nullptr || map->l_name[0] == '\0') return ExecutablePath();
  // Given a null buffer, realpath allocates the result, which must be freed here after the copy.
  char* real = realpath(map->l_name, nullptr);
  if (real == nullptr) return "";
  std::string path(real);
  std::free(real);
  return path;
}

// The library's own directory with its final "/", or "" when unknown.
std::string ThisModuleDirectory() {
  const std::string self = ThisModulePath();
  const size_t slash = self.rfind('/');
  // Keeps the slash so that a file name can be appended directly: "/opt/x/libtintex.so" gives
  // "/opt/x/".
  return slash == std::string::npos ? "" : self.substr(0, slash + 1);
}

// "Name.dll" becomes "libname.so"; a directory part stays as it is.
std::string SharedObjectName(std::string_view name) {
  const size_t slash = name.rfind('/');
  const std::string_view directory = slash == std::string_view::npos ? "" : name.substr(0, slash + 1);
  const std::string_view file = name.substr(directory.size());
  // "sub/Name.DLL" becomes "sub/libname.so". A name without the suffix, or one that is nothing but
  // ".dll", passes unchanged.
  if (file.size() <= 4 || !posix::EqualsIgnoreCase(file.substr(file.size() - 4), ".dll")) return std::string(name);
  std::string mapped = std::string(directory) + "lib";
  for (char c : file.substr(0, file.size() - 4)) mapped += posix::AsciiLower(c);
  return mapped + ".so";
}

}  // namespace

// The load address of this object serves as its handle; ModuleFileName compares against it.
ModuleHandle ThisModule() {
  Dl_info info;
  return dladdr(AddressInThisModule(), &info) != 0 ? info.dli_fbase : nullptr;
}

uint32_t ModuleFileName(ModuleHandle module, char* buffer, uint32_t size) {
  if (buffer == nullptr || size == 0) {
    posix::SetLastError(EINVAL);
    return 0;
  }
  buffer[0] = '\0';
  return posix::AnswerOutOfMemory(uint32_t{0}, [&]() -> uint32_t {
    std::string path;
    if (module == nullptr) {
      path = ExecutablePath();
    } else if (module == ThisModule()) {
      path = ThisModulePath();
    }
    if (path.empty()) {
      posix::SetLastError(module == nullptr ? errno : EINVAL);
      return 0;
    }
    if (path.size() >= size) {
      posix::SetLastError(ENAMETOOLONG);
      return 0;
    }
    return posix::CopyOut(path, buffer, size);
  });
}

LibraryHandle LoadLibrary(const char* name) {
  if (name == nullptr || *name == '\0') {
    posix::SetLastError(EINVAL);
    return nullptr;
  }
  return posix::AnswerOutOfMemory(LibraryHandle{}, [&]() -> LibraryHandle {
    const std::string file = SharedObjectName(name);
    if (file.find('/') == std::string::npos) {
      const std::string directory = ThisModuleDirectory();
      if (!directory.empty()) {
        if (void* library = dlopen((directory + file).c_str(), RTLD_NOW | RTLD_LOCAL)) return library;
      }
    }
    void* library = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) posix::SetLastError(ENOENT);
    return library;
  });
}

std::string LibraryFileName(const char* name) { return name == nullptr ? "" : SharedObjectName(name); }

std::string LibrarySearchPlaces() {
  std::string directory = ThisModuleDirectory();
  // Drops the final slash for display, but keeps it when the directory is "/" itself.
  if (directory.size() > 1) directory.pop_back();
  return directory.empty() ? "the library search path"
                           : "the directory of libtintex.so (" + directory + ") or the library search path";
}

void* GetProcAddress(LibraryHandle library, const char* name) {
  if (library == nullptr || name == nullptr) {
    posix::SetLastError(EINVAL);
    return nullptr;
  }
  void* symbol = dlsym(library, name);
  if (symbol == nullptr) posix::SetLastError(ENOENT);
  return symbol;
}

bool FreeLibrary(LibraryHandle library) {
  // dlclose drops one reference, so each successful LoadLibrary needs its own FreeLibrary.
  if (library == nullptr || dlclose(library) != 0) {
    posix::SetLastError(EINVAL);
    return false;
  }
  return true;
}

}  // namespace platform
