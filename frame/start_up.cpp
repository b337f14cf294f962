#include "density/density.h"
#include "frame/context.h"
#include "frame/preferences.h"
#include "models/monitor.h"

extern "C" {

uint8_t KaInitFromPrefs(void) {
  // Without the preferences path the library never finished loading.
  if (KaPreferencesPath()[0] == '\0') return 0;
  char observer[32];
  KaLoadObserverName(observer);
  char illuminant[32];
  if (!KaReadIlluminantPref(illuminant)) return 0;
  const uint16_t deltaESpace = KaReadDeltaESpacePref();
  return KaInitContext(illuminant, observer, deltaESpace, false) ? 1 : 0;
}

void KaShutdown(void) {
  if (KaContextUseCount() != 1) return;
  KaDensityRelease();
  if (KaGetContext() != nullptr) KaReleaseMonitorTransforms();
}

}  // extern "C"
