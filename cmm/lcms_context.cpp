// lcms2 as the module uses it: every profile, transform and gamut check is
// made in a context of the module's own, which holds the compiled pipelines'
// plug-in, a silent error handler and the module's alarm codes. lcms2's
// global state (the host's, when the host uses lcms2 itself) is never touched.
#include <array>

#include "cmm/kucmm.h"

namespace kucmm {
namespace {

void IgnoreLcmsError(cmsContext, cmsUInt32Number, const char*) {}

}  // namespace

cmsContext ModuleContext() {
  static const cmsContext context = [] {
    const cmsContext created = cmsCreateContext(CompiledPipelinePlugin(), nullptr);
    if (created == nullptr) return created;
    cmsSetLogErrorHandlerTHR(created, IgnoreLcmsError);
    // A gamut check's null profile answers 0 inside the gamut; outside, the
    // alarm code, nonzero in every channel.
    std::array<cmsUInt16Number, cmsMAXCHANNELS> alarm;
    alarm.fill(0xFFFF);
    cmsSetAlarmCodesTHR(created, alarm.data());
    return created;
  }();
  return context;
}

}  // namespace kucmm
