// Colour records for the separation tests, set in one space.
#pragma once

#include "tintex/tintex.h"

inline VuDerev LabColor(float L, float a, float b) {
  VuDerev color;
  KaClear(&color);
  const float lab[3] = {L, a, b};
  KaSetLab(&color, lab);
  return color;
}

inline VuDerev XYZColor(float x, float y, float z) {
  VuDerev color;
  KaClear(&color);
  const float xyz[3] = {x, y, z};
  KaSetXYZ(&color, xyz);
  return color;
}
