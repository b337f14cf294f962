// lcms2 used directly, as the independent peer of the module's transforms,
// and the colours the two are compared on.
#pragma once

#include <lcms2.h>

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

// Exact pipeline evaluation, as the module's best quality.
inline LcmsTransform LcmsTransformOf(cmsHPROFILE source, cmsUInt32Number inFormat, cmsHPROFILE destination,
                                     cmsUInt32Number outFormat, uint32_t intent) {
  return LcmsTransform(cmsCreateTransform(source, inFormat, destination, outFormat, intent, cmsFLAGS_NOOPTIMIZE));
}

// Every channel at each level: levels^channels colours.
inline std::vector<COLOR> DeviceGrid(int channels, const std::vector<uint16_t>& levels) {
  std::vector<COLOR> colors(1);
  for (int channel = 0; channel < channels; ++channel) {
    std::vector<COLOR> next;
    for (const COLOR& color : colors) {
      for (const uint16_t level : levels) {
        COLOR more = color;
        more.words[channel] = level;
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
  for (const COLOR& color : colors) words.insert(words.end(), color.words, color.words + channels);
  return words;
}
