// XYZ to monitor RGB and back through the monitor block of the current context.
#include <algorithm>

#include "frame/context_handles.h"
#include "models/models.h"
#include "models/monitor.h"

namespace {

// The whites of the two identity spaces a monitor transform may use on its XYZ side.
constexpr uint32_t kKindMRGB = 0x6D524742;  // "mRGB"
constexpr double kMRGBWhiteX = 95.02414312566461, kMRGBWhiteZ = 108.73967061717137;
constexpr double kPcsWhiteX = 96.42, kPcsWhiteZ = 82.49;

double IdentityWhiteX(const KaContext* context) {
  return context->transformKind == kKindMRGB ? kMRGBWhiteX : kPcsWhiteX;
}
double IdentityWhiteZ(const KaContext* context) {
  return context->transformKind == kKindMRGB ? kMRGBWhiteZ : kPcsWhiteZ;
}

// The transform of the profile path, or null when that path is not active.
KuTransform* ProfileTransform(const KaContext* context, const uint32_t KaContext::*field) {
  if (!context->monitorManaged) return nullptr;
  KaRenewMonitorTransforms();
  return static_cast<KuTransform*>(KaHandlePointer(context->*field));
}

uint16_t DeviceValue(const uint8_t* curve, float linear) {
  // Rounded by truncation of v + 0.5; the index wraps at 256. NaN reads entry 0.
  const int index = KaTruncate(static_cast<double>(linear) + 0.5) & 255;
  return curve[index];
}

}  // namespace

extern "C" {

KaRGBColor* KaXYZToRGB(KaRGBColor* rgb, const float* xyz) {
  const KaContext* context = KaGetContext();
  const float* white = context->white;
  float carried[3] = {xyz[0], xyz[1], xyz[2]};
  if (context->monitorManaged) KaRenewMonitorTransforms();
  if (context->xyzToRgbTransform != 0 && context->monitorManaged) {
    carried[0] = static_cast<float>(xyz[0] * IdentityWhiteX(context) / white[0]);
    carried[2] = static_cast<float>(xyz[2] * IdentityWhiteZ(context) / white[2]);
  } else if (context->adaptToMonitorWhite) {
    carried[0] = static_cast<float>(static_cast<double>(context->monitorWhite[0]) * xyz[0] / white[0]);
    carried[2] = static_cast<float>(static_cast<double>(context->monitorWhite[2]) * xyz[2] / white[2]);
  }
  return KaXYZToRGBWithoutVonKries(rgb, carried);
}

KaRGBColor* KaXYZToRGBWithoutVonKries(KaRGBColor* rgb, const float* xyz) {
  const KaContext* context = KaGetContext();
  if (KuTransform* transform = ProfileTransform(context, &KaContext::xyzToRgbTransform)) {
    uint16_t words[3];
    if (context->transformKind == kKindMRGB) {
      KaXYZToMRGB16(xyz, words);
    } else {
      KaXYZToMacXYZ(xyz, words);
    }
    COLOR color{.hifi = {}};
    for (int i = 0; i < 3; ++i) KuSetColorWord(&color, i, words[i]);
    if (KuIccMatchColors(transform, 1, &color) == 0) {
      rgb->r = KuGetColorWord(&color, 0) >> 8;
      rgb->g = KuGetColorWord(&color, 1) >> 8;
      rgb->b = KuGetColorWord(&color, 2) >> 8;
      return rgb;
    }
  }
  float linear[3];
  KaApplyMatrix3(context->xyzToRgbMatrix, xyz[0], xyz[1], xyz[2], &linear[0], &linear[1], &linear[2]);

  if (linear[0] < 0.0f || linear[1] < 0.0f || linear[2] < 0.0f) {
    // Mix with the monitor white until the most negative channel reaches 0.
    const float* w = context->monitorWhite;
    float whiteLinear[3];
    KaApplyMatrix3(context->xyzToRgbMatrix, w[0], w[1], w[2], &whiteLinear[0], &whiteLinear[1], &whiteLinear[2]);
    double t = 1.0;
    for (int i = 0; i < 3; ++i) {
      if (linear[i] < 0.0f) t = std::min(t, static_cast<double>(whiteLinear[i]) / (whiteLinear[i] - linear[i]));
    }
    for (int i = 0; i < 3; ++i) {
      linear[i] = static_cast<float>(whiteLinear[i] - (static_cast<double>(whiteLinear[i]) - linear[i]) * t);
      if (linear[i] < 0.5f) linear[i] = 0.0f;
    }
  }

  const float brightest = std::max({linear[0], linear[1], linear[2]});
  if (brightest > 255.0f) {
    const double scale = 255.0 / brightest;
    for (float& value : linear) value = static_cast<float>(value * scale);
  }

  rgb->r = DeviceValue(context->outputCurves[0], linear[0]);
  rgb->g = DeviceValue(context->outputCurves[1], linear[1]);
  rgb->b = DeviceValue(context->outputCurves[2], linear[2]);
  return rgb;
}

float* KaRGBToXYZ(float* xyz, const KaRGBColor* rgb) {
  KaRGBToXYZWithoutVonKries(xyz, rgb);
  const KaContext* context = KaGetContext();
  const float* white = context->white;
  if (context->rgbToXyzTransform != 0 && context->monitorManaged) {
    xyz[0] = static_cast<float>(white[0] * static_cast<double>(xyz[0]) / IdentityWhiteX(context));
    xyz[2] = static_cast<float>(white[2] * static_cast<double>(xyz[2]) / IdentityWhiteZ(context));
  } else if (context->adaptToMonitorWhite) {
    xyz[0] = static_cast<float>(static_cast<double>(white[0]) * xyz[0] / context->monitorWhite[0]);
    xyz[2] = static_cast<float>(static_cast<double>(white[2]) * xyz[2] / context->monitorWhite[2]);
  }
  return xyz;
}

}  // extern "C"

float* KaRGBToXYZWithoutVonKries(float* xyz, const KaRGBColor* rgb) {
  const KaContext* context = KaGetContext();
  // Components above 255 count as 255: the curves have 256 entries.
  const uint16_t device[3] = {std::min<uint16_t>(rgb->r, 255), std::min<uint16_t>(rgb->g, 255),
                              std::min<uint16_t>(rgb->b, 255)};
  if (KuTransform* transform = ProfileTransform(context, &KaContext::rgbToXyzTransform)) {
    COLOR color{.hifi = {}};
    for (int i = 0; i < 3; ++i) KuSetColorWord(&color, i, static_cast<uint16_t>(device[i] * 257));
    if (KuIccMatchColors(transform, 1, &color) == 0) {
      const uint16_t words[3] = {KuGetColorWord(&color, 0), KuGetColorWord(&color, 1), KuGetColorWord(&color, 2)};
      if (context->transformKind == kKindMRGB) {
        KaMRGB16ToXYZ(words, xyz);
      } else {
        KaMacXYZToXYZ(words, xyz);
      }
      return xyz;
    }
  }
  KaApplyMatrix3(context->rgbToXyzMatrix, context->inputCurves[0][device[0]], context->inputCurves[1][device[1]],
                 context->inputCurves[2][device[2]], &xyz[0], &xyz[1], &xyz[2]);
  for (int i = 0; i < 3; ++i) xyz[i] = std::max(xyz[i], 0.0f);
  return xyz;
}
