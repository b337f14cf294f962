// Module paths and run-time loading through the system loader; a module named
// without a directory is looked for beside the library first.
#include "platform/win32/windows_api.h"

#include <string>

#include "platform/hook_state.h"
#include "platform/platform.h"
#include "platform/win32/out_of_memory.h"

namespace platform {
namespace {

// The full path of a module's file; empty on failure or when it does not fit.
std::string PathOf(HMODULE module) {
  char path[MAX_PATH + 1];
  const DWORD length = ::GetModuleFileNameA(module, path, sizeof path);
  // A path that is too long is cut and reported with the buffer's size. The buffer holds 261
  // bytes, and a length of 260 or more is refused, so 259 characters is the longest path accepted.
  if (length == 0 || length >= sizeof path - 1) return "";
  return std::string(path, length);
}

std::string ThisModulePath() {
  // The hook supplies only the directory; the file name is fixed and no file has to exist there.
  if (std::string directory; hooks::ModuleDirectory(&directory)) return directory + "\\tintex.dll";
  return PathOf(static_cast<HMODULE>(ThisModule()));
}

// The colon counts as well, so a drive-relative name such as "C:x.dll" is not joined to the
// library's directory.
bool HasDirectory(std::string_view name) { return name.find_first_of("\\/:") != std::string_view::npos; }

}  // namespace

ModuleHandle ThisModule() {
  HMODULE module = nullptr;
  const DWORD flags = GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT;
  // An address inside a module identifies it, and this function's own address serves. The
  // reference count is left unchanged, so the handle must not be given to FreeLibrary.
  if (!::GetModuleHandleExA(flags, reinterpret_cast<LPCSTR>(&ThisModule), &module)) return nullptr;
  return module;
}

uint32_t ModuleFileName(ModuleHandle module, char* buffer, uint32_t size) {
  if (buffer == nullptr || size == 0) {
    ::SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  buffer[0] = '\0';
  return win32::AnswerOutOfMemory(uint32_t{0}, [&]() -> uint32_t {
    const std::string path = module != nullptr && module == ThisModule() ? ThisModulePath()
                                                                          : PathOf(static_cast<HMODULE>(module));
    if (path.empty()) return 0;
    if (path.size() >= size) {
      ::SetLastError(ERROR_INSUFFICIENT_BUFFER);
      return 0;
    }
    path.copy(buffer, path.size());
    buffer[path.size()] = '\0';
    return static_cast<uint32_t>(path.size());
  });
}

LibraryHandle LoadLibrary(const char* name) {
  if (name == nullptr || *name == '\0') {
    ::SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  return win32::AnswerOutOfMemory(LibraryHandle{}, [&]() -> LibraryHandle {
    if (!HasDirectory(name)) {
      const std::string self = ThisModulePath();
      const size_t slash = self.rfind('\\');
      if (slash != std::string::npos) {
        const std::string beside = self.substr(0, slash + 1) + name;
        if (::GetFileAttributesA(beside.c_str()) != INVALID_FILE_ATTRIBUTES) {
          if (HMODULE library = ::LoadLibraryExA(beside.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH)) {
            return library;
          }
        }
      }
    }
    return ::LoadLibraryA(name);
  });
}

void* GetProcAddress(LibraryHandle library, const char* name) {
  if (library == nullptr || name == nullptr) {
    ::SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  return reinterpret_cast<void*>(::GetProcAddress(static_cast<HMODULE>(library), name));
}

std::string LibraryFileName(const char* name) { return name == nullptr ? "" : name; }

std::string LibrarySearchPlaces() {
  const std::string self = ThisModulePath();
  const size_t slash = self.rfind('\\');
  // Without a backslash, as when the module path could not be read and is empty, there is no
  // directory to name.
  return slash == std::string::npos ? "the DLL search path"
                                    : "the directory of tintex.dll (" + self.substr(0, slash) + ") or the DLL search path";
}

bool FreeLibrary(LibraryHandle library) {
  return library != nullptr && ::FreeLibrary(static_cast<HMODULE>(library)) != FALSE;
}

}  // namespace platform
