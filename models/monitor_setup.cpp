// Setting up the monitor block from the system monitor profile, or the
// built-in default monitor when there is none.
#include <cstring>

#include "foundation/boundary.h"
#include "frame/context_handles.h"
#include "models/monitor.h"

namespace {

constexpr uint32_t kRGBSpace = 0x52474220;  // "RGB "
constexpr TAGTYPE kRedColorant = 0x7258595A, kGreenColorant = 0x6758595A, kBlueColorant = 0x6258595A;
constexpr TAGTYPE kWhitePoint = 0x77747074;
constexpr TAGTYPE kToneCurves[3] = {0x72545243, 0x67545243, 0x62545243};  // rTRC, gTRC, bTRC

void CloseMonitorProfile(KaContext* context) {
  if (context->monitorProfile == 0) return;
  KuIccCloseProfile(KaHandlePointer(context->monitorProfile));
  KaHandleRelease(context->monitorProfile);
  context->monitorProfile = 0;
}

// The default monitor profile when it is an RGB profile, kept open in the context.
void OpenMonitorProfile(KaContext* context) {
  HPROFILE profile = nullptr;
  if (KuIccGetDefaultMonitorProfile(&profile) != 0) profile = nullptr;
  PROFILEHEADER header;
  if (profile != nullptr && KuIccGetProfileHeader(profile, &header) == 0 && header.phDataColorSpace == kRGBSpace) {
    context->monitorProfile = KaHandleId(profile);
    if (context->monitorProfile != 0) return;
  }
  if (profile != nullptr) KuIccCloseProfile(profile);
}

void ToXYZ(const CIEXYZ& fixed, float* xyz) {
  xyz[0] = static_cast<float>(fixed.ciexyzX * 100.0 * 1.52587890625e-05);
  xyz[1] = static_cast<float>(fixed.ciexyzY * 100.0 * 1.52587890625e-05);
  xyz[2] = static_cast<float>(fixed.ciexyzZ * 100.0 * 1.52587890625e-05);
}

// Steps 7 to 11: primaries and white from the profile; false when a tag is missing
// or the primaries describe no monitor.
bool ReadMonitor(KaContext* context, HPROFILE profile, bool* changed) {
  CIEXYZ fixed[4];
  const TAGTYPE tags[4] = {kRedColorant, kGreenColorant, kBlueColorant, kWhitePoint};
  for (int i = 0; i < 4; ++i)
    if (KuIccGetPrimary(profile, tags[i], &fixed[i]) != 0) return false;
  float white[3];
  ToXYZ(fixed[3], white);
  // The profile's D50-relative colorants carried to the monitor white.
  const double fX = white[0] / (0.9642 * 100), fZ = white[2] / (0.8249 * 100);
  float chromaticity[4][3];
  for (int i = 0; i < 3; ++i) {
    float xyz[3];
    ToXYZ(fixed[i], xyz);
    xyz[0] = static_cast<float>(xyz[0] * fX);
    xyz[2] = static_cast<float>(xyz[2] * fZ);
    KaXYZToxyY(chromaticity[i], xyz);
  }
  KaXYZToxyY(chromaticity[3], white);

  float gamma[3];
  for (int i = 0; i < 3; ++i) gamma[i] = KaGetProfileGamma(profile, kToneCurves[i]);
  if (std::memcmp(gamma, context->monitorGamma, sizeof gamma) != 0) {
    std::memcpy(context->monitorGamma, gamma, sizeof gamma);
    KaBuildMonitorCurves();
    *changed = true;
  }

  float before[9];
  std::memcpy(before, context->rgbToXyzMatrix, sizeof before);
  if (!KaSetMonitorPrimaries(chromaticity[0][0], chromaticity[0][1], chromaticity[1][0], chromaticity[1][1],
                             chromaticity[2][0], chromaticity[2][1], chromaticity[3][0], chromaticity[3][1], 2.55f))
    return false;
  if (std::memcmp(before, context->rgbToXyzMatrix, sizeof before) != 0) *changed = true;
  std::memcpy(context->monitorWhite, white, sizeof white);
  return true;
}

}  // namespace

KaBool KaSetupMonitor(KaBool* changedFlag) {
  KaContext* context = KaGetContext();
  bool changed = !context->monitorReady;
  KaBool result = 0;
  if (!KuIccAvailable()) {
    KaSetDefaultMonitor();
    result = 1;
  } else {
    KaReleaseMonitorTransforms();
    OpenMonitorProfile(context);
    if (context->buildTransforms) KaCreateMonitorTransforms();
    HPROFILE profile = KaHandlePointer(context->monitorProfile);
    if (profile != nullptr && ReadMonitor(context, profile, &changed)) {
      result = 1;
    } else {
      KaSetDefaultMonitor();
    }
  }
  CloseMonitorProfile(context);
  *changedFlag = changed ? 1 : 0;
  if (changed) KaUpdateMonitorAdaptation();
  return result;
}

namespace {

KaBool SetSystemMonitor() {
  KaContext* context = KaGetContext();
  context->monitorReady = 0;
  context->monitorProfile = 0;
  KaReleaseMonitorTransforms();
  // The answer is not needed here (KaSetupMonitor asks again); asking binds the services on first use.
  (void)KuIccAvailable();
  context->buildTransforms = 1;
  KaBool changed;
  return KaSetupMonitor(&changed);
}

}  // namespace

extern "C" KaBool KaSetSystemMonitor(void) {
  // Out of memory while the profile is read: no monitor change to report.
  return KoBoundary(KaBool{0}, SetSystemMonitor);
}
