// What the monitor set-up reads from the system monitor profile: tone-curve
// gammas and the profile transforms between an identity space and the monitor.
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

#include "frame/context_handles.h"
#include "icc/transforms.h"
#include "models/monitor.h"

namespace {

constexpr float kDefaultGamma = 1.8f;
constexpr uint32_t kKindMRGB = 0x6D524742;  // "mRGB"
constexpr uint32_t kKindXYZ = 0x58595A20;   // "XYZ "

// The count sits after 8 bytes of type header and is copied in host byte order, so the curve must
// arrive already in that order.
uint32_t EntryCount(const uint8_t* curve) {
  uint32_t count;
  std::memcpy(&count, curve + 8, sizeof count);
  return count;
}

}  // namespace

// Fits y = x^g as the sum of log y over the sum of log x: a curve following x^2.2 gives 2.2 at
// each point and so overall. Positions divide by count - 1, so at least two entries are needed;
// KaGetProfileGamma passes three or more.
float KaEstimateGamma(const uint16_t* entries, int16_t count) {
  double sumY = 0.0, sumX = 0.0;
  const float inverse = 1.5259021893143654e-05f;
  for (int i = 0; i < count; ++i) {
    const float x = static_cast<float>(static_cast<double>(i) / (count - 1));
    const float y = static_cast<float>(entries[i] * static_cast<double>(inverse));
    // 0 has no finite logarithm, and an end point at 1 says nothing about the exponent.
    if (x == 0.0f || x == 1.0f || y == 0.0f || y == 1.0f) continue;
    sumY += std::log10(y);
    sumX += std::log10(x);
  }
  if (sumY == 0.0 || sumX == 0.0) return kDefaultGamma;
  return static_cast<float>(sumY / sumX);
}

float KaGetProfileGamma(HPROFILE profile, TAGTYPE tag) {
  uint8_t head[14];
  if (KuIccGetProfileCurve(profile, tag, sizeof head, head) != 0) return kDefaultGamma;
  const uint32_t count = EntryCount(head);
  // Two entries are only the end points, which the estimate would skip.
  if (count == 0 || count == 2) return kDefaultGamma;
  if (count == 1) {
    uint16_t gamma;
    std::memcpy(&gamma, head + 12, sizeof gamma);
    // A single entry is the gamma itself in 8.8 fixed point: 563 / 256 gives about 2.2.
    return static_cast<float>(gamma * 0.00390625);
  }
  // The estimate counts entries in 16 bits: longer curves keep the default.
  if (count > 32767) return kDefaultGamma;
  // At most 2 * 32767 + 12 = 65546, so the size cannot overflow.
  const uint32_t bytes = 2 * count + 12;
  uint8_t* curve = static_cast<uint8_t*>(std::malloc(bytes));
  if (curve == nullptr) return kDefaultGamma;
  float gamma = kDefaultGamma;
  if (KuIccGetProfileCurve(profile, tag, bytes, curve) == 0) {
    uint16_t* entries = static_cast<uint16_t*>(std::malloc(2 * count));
    if (entries != nullptr) {
      std::memcpy(entries, curve + 12, 2 * count);
      gamma = KaEstimateGamma(entries, static_cast<int16_t>(count));
      std::free(entries);
    }
  }
  std::free(curve);
  return gamma;
}

// Deletes each transform before releasing the handle that leads to it; zeroed fields make a second
// call do nothing.
void KaReleaseMonitorTransforms() {
  KaContext* context = KaGetContext();
  for (uint32_t* field : {&context->xyzToRgbTransform, &context->rgbToXyzTransform}) {
    if (*field == 0) continue;
    KuIccDeleteTransform(static_cast<KuTransform*>(KaHandlePointer(*field)));
    KaHandleRelease(*field);
    *field = 0;
  }
}

// Builds both directions or neither. The answer is 0 on success and also without a profile;
// buildTransforms is cleared when none are made, so later set-ups skip this step until it is set
// again.
uint32_t KaCreateMonitorTransforms() {
  KaContext* context = KaGetContext();
  HPROFILE monitor = KaHandlePointer(context->monitorProfile);
  if (monitor == nullptr) {
    context->buildTransforms = 0;
    return 0;
  }
  HPROFILE identity = nullptr;
  if (KuIccCreateMRGBIdentity(&identity) == 0) {
    context->transformKind = kKindMRGB;
  } else if (KuIccCreateLUTIdentity(&identity, kKindXYZ) == 0) {
    context->transformKind = kKindXYZ;
  } else {
    identity = nullptr;
  }
  uint32_t status = 2;
  if (identity != nullptr) {
    KuTransform* toMonitor = nullptr;
    KuTransform* fromMonitor = nullptr;
    status = KuIccCreateTransform(&toMonitor, identity, monitor, 0);
    if (status == 0) {
      context->xyzToRgbTransform = KaHandleId(toMonitor);
      status = KuIccCreateTransform(&fromMonitor, monitor, identity, 0);
      if (status == 0) context->rgbToXyzTransform = KaHandleId(fromMonitor);
    }
    KuIccCloseProfile(identity);
  }
  if (status != 0) {
    // Drops the first direction when only the second one failed.
    KaReleaseMonitorTransforms();
    context->buildTransforms = 0;
  }
  return status;
}

// Set-up may replace or clear both handles, so callers must read the transform fields after this
// call.
void KaRenewMonitorTransforms() {
  KaContext* context = KaGetContext();
  bool stale = false;
  for (const uint32_t field : {context->xyzToRgbTransform, context->rgbToXyzTransform}) {
    if (field != 0 && KuIccTransformIsStale(static_cast<KuTransform*>(KaHandlePointer(field)))) stale = true;
  }
  if (!stale) return;
  // Set up again from the system monitor profile, which is closed by now.
  KaReleaseMonitorTransforms();
  KaBool changed;
  KaSetupMonitor(&changed);
}
