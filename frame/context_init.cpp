#include <cstring>

#include "colorimetry/colorimetry.h"
#include "density/density.h"
#include "foundation/ko_exception.h"
#include "frame/context.h"
#include "models/monitor.h"

bool KaInitContext(const char* illuminantTag, const char* observerName, uint16_t deltaESpace,
                   bool builtInFiltersOnly) {
  // A context shared by several users is not re-initialised.
  if (KaContextUseCount() > 1) return true;

  KaContext* context = KaGetContext();
  context->monitorReady = 0;
  context->contextSize = sizeof(KaContext);
  context->reserved3 = 0;
  for (float& value : context->reserved4) value = 1.0f;
  context->reserved6 = 1.0f;
  for (float& value : context->reserved5) value = 100.0f;
  context->monitorManaged = 1;
  context->adaptToMonitorWhite = 0;
  context->deltaESpace = (deltaESpace == 7 || deltaESpace == 9 || deltaESpace == 3) ? deltaESpace : 7;
  context->monitorProfile = 0;
  context->xyzToRgbTransform = 0;
  context->rgbToXyzTransform = 0;
  context->buildTransforms = KuIccAvailable();

  // A filter file that cannot be read or parsed is reported and the files
  // after it are left out; the built-in filters missing fails the start-up.
  try {
    if (!KaDensitySetup(builtInFiltersOnly)) return false;
  } catch (KoException& exception) {
    exception.ReportError();
  }

  // The observer goes first, so the weights are rebuilt twice; the second
  // rebuild, with both tables in place, is the one that counts.
  bool observerLoaded = observerName != nullptr && KaLoadObserver(observerName);
  if (!observerLoaded) observerLoaded = KaLoadObserver("CIE1931");
  bool illuminantLoaded = illuminantTag != nullptr && KaSelectIlluminant(illuminantTag);
  if (!illuminantLoaded) illuminantLoaded = KaSelectIlluminant("D65");

  if (observerLoaded && illuminantLoaded) {
    KaBool monitorChanged;
    KaSetupMonitor(&monitorChanged);
  }
  KaUpdateMonitorAdaptation();
  return observerLoaded && illuminantLoaded;
}
