// Setting up the monitor block from the system monitor.
#include "models/monitor.h"

KaBool KaSetupMonitor(KaBool* changed) {
  KaContext* context = KaGetContext();
  const bool modelChanged = !context->monitorReady;
  KaBool result = 0;
  if (!KuIccAvailable()) {
    KaSetDefaultMonitor();
    result = 1;
  } else {
    // The system monitor profile is read here once the profile services exist.
  }
  *changed = modelChanged ? 1 : 0;
  if (modelChanged) KaUpdateMonitorAdaptation();
  return result;
}

extern "C" KaBool KaSetSystemMonitor(void) {
  KaContext* context = KaGetContext();
  context->monitorReady = 0;
  context->monitorProfile = 0;
  // The transforms are released here once the profile services exist; none is built before.
  // The answer is not needed here (KaSetupMonitor asks again); asking binds the services on first use.
  (void)KuIccAvailable();
  context->buildTransforms = 1;
  KaBool changed;
  return KaSetupMonitor(&changed);
}
