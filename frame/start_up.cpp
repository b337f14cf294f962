#include <string>

#include "density/density.h"
#include "foundation/boundary.h"
#include "frame/context.h"
#include "frame/dll_main.h"
#include "frame/preferences.h"
#include "models/monitor.h"

uint8_t KaInitFromPrefsWithCause(std::string* cause) {
  // Without the preferences path the library never finished loading.
  if (KaPreferencesPath()[0] == '\0') {
    *cause = "the library did not find its own path";
    return 0;
  }
  char observer[32];
  KaLoadObserverName(observer);
  char illuminant[32];
  if (!KaReadIlluminantPref(illuminant)) {
    *cause = "the \"illuminant\" key of the preferences is empty";
    return 0;
  }
  const uint16_t deltaESpace = KaReadDeltaESpacePref();
  if (KaInitContext(illuminant, observer, deltaESpace, false)) return 1;
  *cause = "neither the observer nor the illuminant could be loaded";
  return 0;
}

extern "C" {

uint8_t KaInitFromPrefs(void) {
  // Out of memory part of the way: the host hears of a failed initialisation.
  return KoBoundary(uint8_t{0}, [] {
    std::string cause;
    return KaInitFromPrefsWithCause(&cause);
  });
}

void KaShutdown(void) {
  if (KaContextUseCount() != 1) return;
  KaDensityRelease();
  if (KaGetContext() != nullptr) KaReleaseMonitorTransforms();
}

}  // extern "C"
