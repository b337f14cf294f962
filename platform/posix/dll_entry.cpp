// Stands in for the Windows loader: runs the library's entry point when the
// shared object is loaded and unloaded.
#include <cstdio>

#include "frame/dll_main.h"
#include "platform/platform.h"

namespace {

__attribute__((constructor)) void ProcessAttach() {
  if (!DllMain(platform::ThisModule(), kDllProcessAttach, nullptr)) {
    // dlopen cannot be failed from here: say which step failed and why, and
    // stay loaded with the default context on the built-in defaults;
    // KaInitFromPrefs keeps answering 0 while the cause remains.
    std::fprintf(stderr, "Tintex: the library could not be initialised: %s\n", KaStartUpFailure());
  }
}

__attribute__((destructor)) void ProcessDetach() { DllMain(platform::ThisModule(), kDllProcessDetach, nullptr); }

}  // namespace
