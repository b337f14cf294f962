// lcms2 as the module uses it: every profile, transform and gamut check is
// made in a context of the module's own, which holds the compiled pipelines'
// plug-in, padded allocations, a silent error handler and the module's alarm
// codes. lcms2's
// global state (the host's, when the host uses lcms2 itself) is never touched.
#include <lcms2_plugin.h>

#include <array>
#include <cstdlib>

#include "cmm/kucmm.h"
#include "cmm/lanes.h"

namespace kucmm {
namespace {

void IgnoreLcmsError(cmsContext, cmsUInt32Number, const char*) {}

// Every block lcms2 allocates in the context ends with spare bytes, so that
// the vector kernels may load a few words past a table's last entry. The
// limit is lcms2's own.
constexpr cmsUInt32Number kLargestBlock = 512u * 1024 * 1024;

void* PaddedMalloc(cmsContext, cmsUInt32Number size) {
  return size > kLargestBlock ? nullptr : std::malloc(size_t{size} + lanes::kSpareWords * 2);
}
void PaddedFree(cmsContext, void* block) { std::free(block); }
void* PaddedRealloc(cmsContext, void* block, cmsUInt32Number size) {
  return size > kLargestBlock ? nullptr : std::realloc(block, size_t{size} + lanes::kSpareWords * 2);
}

cmsPluginMemHandler paddedMemory = {
    {cmsPluginMagicNumber, 2060, cmsPluginMemHandlerSig, nullptr}, PaddedMalloc, PaddedFree, PaddedRealloc,
    nullptr, nullptr, nullptr};

}  // namespace

cmsContext ModuleContext() {
  static const cmsContext context = [] {
    paddedMemory.base.Next = static_cast<cmsPluginBase*>(CompiledPipelinePlugin());
    const cmsContext created = cmsCreateContext(&paddedMemory, nullptr);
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
