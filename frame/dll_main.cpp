#include "frame/dll_main.h"

#include "colorimetry/colorimetry.h"
#include "foundation/foundation.h"
#include "frame/context.h"
#include "frame/preferences.h"

namespace {

bool ProcessAttach(void* module) {
  KoRegisterLibrary(KoString("Tintex"), new KoResourceMessageSource(module));
  if (!KaFormPreferencesPath(module)) return false;
  if (!KaLoadIlluminants()) return false;
  KaSetContext(KaDefaultContext());
  return KaInitFromPrefs() != 0;
}

void ProcessDetach() {
  KaFreeIlluminants();
  KoUnregisterLibrary();
}

}  // namespace

extern "C" int DllMain(void* module, uint32_t reason, void*) {
  switch (reason) {
    case kDllProcessAttach: return ProcessAttach(module) ? 1 : 0;
    case kDllProcessDetach: ProcessDetach(); return 1;
    default: return 1;
  }
}
