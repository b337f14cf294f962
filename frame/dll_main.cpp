#include "frame/dll_main.h"

#include <cstring>
#include <exception>
#include <new>
#include <string>

#include "colorimetry/colorimetry.h"
#include "foundation/foundation.h"
#include "frame/context.h"
#include "frame/preferences.h"
#include "tintex/profile.h"
#include "platform/platform.h"

namespace {

// Why the last process attach failed ("step: cause"); empty after a good one.
char gFailure[512];

bool Fail(const char* step, const std::string& cause) {
  const std::string text = std::string(step) + ": " + cause;
  const size_t length = text.size() < sizeof gFailure - 1 ? text.size() : sizeof gFailure - 1;
  std::memcpy(gFailure, text.data(), length);
  gFailure[length] = '\0';
  return false;
}

bool ProcessAttach(void* module) {
  gFailure[0] = '\0';
  KoRegisterLibrary(KoString("Tintex"), new KoResourceMessageSource(module));
  if (!KaFormPreferencesPath(module)) {
    return Fail("the preferences path", std::string("the library's own path could not be obtained (") +
                                            std::strerror(static_cast<int>(platform::GetLastError())) + ")");
  }
  if (!KaLoadIlluminants()) return Fail("the illuminant table", "a built-in illuminant could not be read");
  KaSetContext(KaDefaultContext());
  std::string cause;
  if (KaInitFromPrefsWithCause(&cause) == 0) return Fail("the context from the preferences", cause);
  return true;
}

// After a failed attach the library still answers every call: the default
// context is current and holds the built-in defaults (CIE1931, D65, delta-E*ab).
void FallBack() {
  try {
    // The built-in illuminants at least, when the attach stopped before them.
    if (KaQueryIlluminants() == 0) KaLoadIlluminants();
    if (KaGetContext() == nullptr && KaContextUseCount() == 0) KaSetContext(KaDefaultContext());
    if (KaGetContext() == KaDefaultContext()) KaInitContext(nullptr, nullptr, 7, false);
  } catch (...) {
    // Out of memory again: the context keeps what the attempt gave it.
  }
}

void ProcessDetach() {
  KaFreeIlluminants();
  KoUnregisterLibrary();
  // Unbinds the colour-management modules, so that they are unloaded with the library.
  SupportsICC20(0);
}

}  // namespace

const char* KaStartUpFailure() { return gFailure; }

extern "C" int TINTEX_DLL_ENTRY DllMain(void* module, uint32_t reason, void*) {
  // No exception leaves the entry point: the loader has nothing to catch it with.
  try {
    switch (reason) {
      case kDllProcessAttach:
        if (ProcessAttach(module)) return 1;
        break;
      case kDllProcessDetach: ProcessDetach(); return 1;
      default: return 1;
    }
  } catch (const std::bad_alloc&) {
    if (reason != kDllProcessAttach) return 1;
    Fail("the start-up", "out of memory");
  } catch (const std::exception& exception) {
    if (reason != kDllProcessAttach) return 1;
    Fail("the start-up", exception.what());
  } catch (...) {
    if (reason != kDllProcessAttach) return 1;
    Fail("the start-up", "an unexpected error");
  }
  FallBack();
  return 0;
}
