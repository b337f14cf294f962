// The library's identity profiles. The Lab and XYZ identities are ordinary
// ICC profiles (an identity lut16 each way) that lcms2 reads as they are; the
// "mRGB" identity has no tags, so its profile is built here: linear RGB on the
// monitor model's mRGB primaries, white the library's D65 white.
#include "cmm/kucmm.h"

namespace kucmm {
namespace {

// Linear mRGB (0..255 per channel) to XYZ on the 0..100 scale, by columns R, G, B.
constexpr double kMRGBToXYZ[3][3] = {
    {0.25725418758743784, 0.06617791475021546, 0.04921159619436473},
    {0.11523132272316747, 0.285878320204229, -0.008952780182298423},
    {-0.026341554999198092, 0.014783647252958332, 0.43798798859789223},
};

// mRGB words are the linear value times 256, so white (255) is the word
// 65280, not lcms2's full scale 65535.
constexpr double kWordScale = 65535.0 / 65280.0;

cmsCIExyY Chromaticity(double x, double y, double z) {
  const double sum = x + y + z;
  return cmsCIExyY{x / sum, y / sum, 1.0};
}

cmsCIExyY Primary(int column) {
  return Chromaticity(kMRGBToXYZ[0][column], kMRGBToXYZ[1][column], kMRGBToXYZ[2][column]);
}

Profile CreateMRGBProfile(cmsContext context) {
  double white[3] = {0, 0, 0};
  for (int row = 0; row < 3; ++row) {
    for (int column = 0; column < 3; ++column) white[row] += kMRGBToXYZ[row][column];
  }
  const cmsCIExyY whitePoint = Chromaticity(white[0], white[1], white[2]);
  const cmsCIExyYTRIPLE primaries{Primary(0), Primary(1), Primary(2)};
  // Type 6: Y = (aX + b)^g + c (lcms2 takes type 1 with g = 1 for the identity).
  const cmsFloat64Number linear[4] = {1.0, kWordScale, 0.0, 0.0};
  cmsToneCurve* curve = cmsBuildParametricToneCurve(context, 6, linear);
  if (curve == nullptr) return nullptr;
  cmsToneCurve* const curves[3] = {curve, curve, curve};
  Profile profile(cmsCreateRGBProfileTHR(context, &whitePoint, &primaries, curves));
  cmsFreeToneCurve(curve);
  return profile;
}

bool IsMRGBIdentity(const PROFILEHEADER& header) {
  return header.phDataColorSpace == KuSignature("mRGB") && header.phConnectionSpace == KuSignature("mRGB");
}

}  // namespace

Profile OpenRecordProfile(KuProfileRecord& record) {
  const cmsContext context = ModuleContext();
  if (context == nullptr) return nullptr;
  if (IsMRGBIdentity(record.header)) return CreateMRGBProfile(context);
  std::vector<uint8_t> bytes;
  if (!RecordToIccBytes(record, bytes)) return nullptr;
  return Profile(cmsOpenProfileFromMemTHR(context, bytes.data(), static_cast<cmsUInt32Number>(bytes.size())));
}

}  // namespace kucmm
