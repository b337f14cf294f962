/*
 * Keeps the values a colour was set with beside its D65 XYZ, and hands them back only when asked
 * for the same space.
 */
#include <cstring>

#include "models/models.h"

void KaSetD65Space(VuDerev* color, uint16_t space, const void* values, size_t bytes, const float* d65Xyz) {
  color->colorSpace = space;
  std::memcpy(color->spaceValues, values, bytes);
  KaSetD65XYZ(color, d65Xyz);
  KaCalculateDeviceRGB(color);
}

bool KaGetStored(const VuDerev* color, uint16_t space, void* values, size_t bytes) {
  if (color->colorSpace != space) return false;
  std::memcpy(values, color->spaceValues, bytes);
  return true;
}
