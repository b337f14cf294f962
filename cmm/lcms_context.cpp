// lcms2 as the module uses it: no message of its ever reaches the host, and
// the colour transforms are made in a context of their own, so that the
// compiled pipelines never touch the host's own use of lcms2.
#include "cmm/kucmm.h"

namespace kucmm {
namespace {

void IgnoreLcmsError(cmsContext, cmsUInt32Number, const char*) {}

}  // namespace

void SetUpLcms() {
  static const bool done = [] {
    cmsSetLogErrorHandler(IgnoreLcmsError);
    return true;
  }();
  (void)done;
}

cmsContext TransformContext() {
  static const cmsContext context = [] {
    const cmsContext created = cmsCreateContext(CompiledPipelinePlugin(), nullptr);
    if (created != nullptr) cmsSetLogErrorHandlerTHR(created, IgnoreLcmsError);
    return created;
  }();
  return context;
}

}  // namespace kucmm
