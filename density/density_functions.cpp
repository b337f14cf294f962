// The density functions of one filter, and the conversions between
// reflectance and density.
#include <cmath>
#include <cstring>

#include "density/density.h"

extern "C" {

uint16_t KaDensityCountChannels(const KaDensityFilter* filter) {
  return filter == nullptr ? 0 : filter->channelCount;
}

// True is all bits set, not 1.
uint32_t KaDensityHasRangeTable(const KaDensityFilter* filter) {
  return filter != nullptr && filter->rangeTable != nullptr ? 0xFFFFFFFFu : 0;
}

// The caller must set size beforehand; on a mismatch nothing is written. Strings are handed over
// as the pointers GetText gives, with no copy made here, so the filter must outlive their use.
KaBool KaDensityGetContextInfo(const KaDensityFilter* filter, KaDensityContextInfo* info) {
  if (filter == nullptr || info == nullptr || info->size != sizeof(KaDensityContextInfo)) return 0;
  info->tag = filter->tag;
  info->name = filter->name.GetText();
  info->longName = filter->longName.GetText();
  info->channelCount = filter->channelCount;
  info->itemCount = kKaDensityItems;
  // Slots from channelCount on stay as the caller set them.
  for (uint16_t k = 0; k < filter->channelCount; ++k) {
    info->channelTitles[k] = filter->channelTitles[k].GetText();
    info->channelFormats[k] = filter->channelFormats[k].GetText();
    info->channelNames[k] = filter->channelNames[k].GetText();
  }
  info->modeTag = filter->modeTag;
  info->modeType = filter->modeType;
  info->modeName = filter->modeName.GetText();
  if (filter->rangeTable != nullptr) {
    std::memcpy(info->rangeTable, filter->rangeTable.get(), sizeof info->rangeTable);
  } else {
    // A filter without a range table reports zeros, the same as a table of zeros;
    // KaDensityHasRangeTable tells them apart.
    std::memset(info->rangeTable, 0, sizeof info->rangeTable);
  }
  info->singleItem = filter->singleItem;
  info->flags = static_cast<int8_t>(filter->flags);
  return 0xFF;
}

// The result is the weighted mean of the spectrum: weights 1 and 3 on samples 0.2 and 0.6, all
// others zero, give 2.0 / 4 = 0.5. No filter gives 0, and a channel outside the filter gives -1.
float KaDensityGetReflectance(const KaDensityFilter* filter, const float* spectrum, uint16_t channel) {
  if (filter == nullptr) return 0.0f;
  if (channel >= filter->channelCount) return -1.0f;
  const float* weights = filter->weights.get() + size_t{channel} * kKaDensityItems;
  long double weightSum = 0.0L;
  long double weighted = 0.0L;
  for (int i = 0; i < kKaDensityItems; ++i) {
    weightSum += weights[i];
    weighted += static_cast<long double>(spectrum[i]) * weights[i];
  }
  // A channel whose weights sum to zero has no mean; the 0 returned here becomes density 6 in
  // KaDensityReflectanceToDensity.
  if (weightSum == 0.0L) return 0.0f;
  return static_cast<float>(weighted / weightSum);
}

// Zero has no finite logarithm, so it is given density 6, as is NaN. 0.01 gives 2, and values
// above 1 give negative densities.
float KaDensityReflectanceToDensity(float reflectance) {
  if (reflectance == 0.0f || std::isnan(reflectance)) return 6.0f;
  return static_cast<float>(-std::log10(static_cast<double>(reflectance)));
}

// Density 6 comes back as 0.000001, not as the 0 it may have stood for.
float KaDensityToReflectance(float density) {
  return static_cast<float>(std::pow(10.0, -static_cast<double>(density)));
}

}  // extern "C"
