// lcms2 used directly, as the independent peer of the module's transforms,
// and the colours the two are compared on.
#pragma once

#include <lcms2.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "tintex/profile.h"

struct LcmsProfileCloser {
  void operator()(void* profile) const { cmsCloseProfile(profile); }
};
struct LcmsTransformDeleter {
  void operator()(void* transform) const { cmsDeleteTransform(transform); }
};
using LcmsProfile = std::unique_ptr<void, LcmsProfileCloser>;
using LcmsTransform = std::unique_ptr<void, LcmsTransformDeleter>;

inline LcmsProfile OpenLcmsProfile(const std::string& path) {
  return LcmsProfile(cmsOpenProfileFromFile(path.c_str(), "r"));
}

// A Lab identity written by lcms2 itself: a version 2 profile whose lut16
// tables map Lab to Lab. lcms2's built-in Lab profile is no peer here: in
// floating point it passes Lab through unrounded, where any lut16 (the
// library's identity, this one) rounds it to 16-bit table entries, and
// printer tables magnify the difference to 2 or 4 units.
inline LcmsProfile LcmsLabIdentity() {
  LcmsProfile profile(cmsCreateProfilePlaceholder(nullptr));
  cmsSetProfileVersion(profile.get(), 2.0);
  cmsSetDeviceClass(profile.get(), cmsSigColorSpaceClass);
  cmsSetColorSpace(profile.get(), cmsSigLabData);
  cmsSetPCS(profile.get(), cmsSigLabData);
  cmsUInt16Number corners[8 * 3];
  for (int i = 0; i < 8; ++i) {
    for (int c = 0; c < 3; ++c) corners[i * 3 + c] = (i >> (2 - c) & 1) != 0 ? 65535 : 0;
  }
  cmsPipeline* identity = cmsPipelineAlloc(nullptr, 3, 3);
  cmsPipelineInsertStage(identity, cmsAT_END, cmsStageAllocCLut16bit(nullptr, 2, 3, 3, corners));
  const cmsCIEXYZ white{63190 / 65536.0, 1.0, 54061 / 65536.0};
  cmsWriteTag(profile.get(), cmsSigAToB0Tag, identity);
  cmsWriteTag(profile.get(), cmsSigBToA0Tag, identity);
  cmsWriteTag(profile.get(), cmsSigMediaWhitePointTag, &white);
  cmsPipelineFree(identity);
  cmsUInt32Number size = 0;
  cmsSaveProfileToMem(profile.get(), nullptr, &size);
  std::vector<uint8_t> bytes(size);
  cmsSaveProfileToMem(profile.get(), bytes.data(), &size);
  return LcmsProfile(cmsOpenProfileFromMem(bytes.data(), size));
}

// Exact pipeline evaluation, as the module's best quality.
inline LcmsTransform LcmsTransformOf(cmsHPROFILE source, cmsUInt32Number inFormat, cmsHPROFILE destination,
                                     cmsUInt32Number outFormat, uint32_t intent) {
  return LcmsTransform(cmsCreateTransform(source, inFormat, destination, outFormat, intent, cmsFLAGS_NOOPTIMIZE));
}

// The monitor model's linear mRGB (0..255 per channel) to XYZ (0..100), by
// columns R, G, B.
inline constexpr double kMRGBToXYZ[3][3] = {
    {0.25725418758743784, 0.06617791475021546, 0.04921159619436473},
    {0.11523132272316747, 0.285878320204229, -0.008952780182298423},
    {-0.026341554999198092, 0.014783647252958332, 0.43798798859789223},
};

// The mRGB identity has no ICC bytes: this is the profile it stands for, as
// lcms2 builds it from its description (linear RGB on those primaries and
// their white; a word is the linear value times 256).
inline LcmsProfile LcmsMRGBProfile() {
  const auto chromaticity = [](double x, double y, double z) { return cmsCIExyY{x / (x + y + z), y / (x + y + z), 1}; };
  const auto primary = [&](int c) { return chromaticity(kMRGBToXYZ[0][c], kMRGBToXYZ[1][c], kMRGBToXYZ[2][c]); };
  double white[3] = {0, 0, 0};
  for (int row = 0; row < 3; ++row) {
    for (int column = 0; column < 3; ++column) white[row] += kMRGBToXYZ[row][column];
  }
  const cmsCIExyY whitePoint = chromaticity(white[0], white[1], white[2]);
  const cmsCIExyYTRIPLE primaries{primary(0), primary(1), primary(2)};
  const cmsFloat64Number linear[4] = {1.0, 65535.0 / 65280.0, 0.0, 0.0};
  cmsToneCurve* curve = cmsBuildParametricToneCurve(nullptr, 6, linear);
  cmsToneCurve* const curves[3] = {curve, curve, curve};
  LcmsProfile profile(cmsCreateRGBProfile(&whitePoint, &primaries, curves));
  cmsFreeToneCurve(curve);
  return profile;
}

// Every channel at each level: levels^channels colours.
inline std::vector<COLOR> DeviceGrid(int channels, const std::vector<uint16_t>& levels) {
  std::vector<COLOR> colors(1);
  for (int channel = 0; channel < channels; ++channel) {
    std::vector<COLOR> next;
    for (const COLOR& color : colors) {
      for (const uint16_t level : levels) {
        COLOR more = color;
        KuSetColorWord(&more, channel, level);
        next.push_back(more);
      }
    }
    colors = next;
  }
  return colors;
}

// Colours as 16-bit words, channels per colour.
inline std::vector<uint16_t> Words(const std::vector<COLOR>& colors, int channels) {
  std::vector<uint16_t> words;
  for (const COLOR& color : colors) {
    for (int c = 0; c < channels; ++c) words.push_back(KuGetColorWord(&color, c));
  }
  return words;
}
