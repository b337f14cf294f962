// Monitor RGB on the colour record, and the record's COLORREF.
#include <algorithm>
#include <cstring>

#include "frame/record.h"
#include "models/monitor.h"

extern "C" {

void KaSetRGB(VuDerev* color, const KaRGBColor* rgb) {
  // The record keeps only device values the model has: above 255 is 255.
  const KaRGBColor device = {std::min<uint16_t>(rgb->r, 255), std::min<uint16_t>(rgb->g, 255),
                             std::min<uint16_t>(rgb->b, 255)};
  float xyz[3];
  KaRGBToXYZ(xyz, &device);
  // The clamped copy supplies both the stored values and the XYZ, so the two agree: a red of 300
  // counts as 255 in each.
  KaSetSpace(color, kKaSpaceRGB, &device, sizeof device, xyz);
}

void KaGetRGB(const VuDerev* color, KaRGBColor* rgb) {
  if (color->colorSpace == kKaSpaceRGB) {
    std::memcpy(rgb, color->spaceValues, sizeof *rgb);
  } else if (color->colorSpace == kKaSpaceHSV) {
    // HSV converts straight to RGB, which spares it the detour through XYZ and the monitor model.
    float hsv[3];
    std::memcpy(hsv, color->spaceValues, sizeof hsv);
    KaHSVToRGB(rgb, hsv);
  } else {
    float xyz[3];
    KaGetXYZ(color, xyz);
    KaXYZToRGB(rgb, xyz);
  }
}

// Red goes in the low byte, then green, then blue, under a high byte of 2: (255, 128, 0) becomes
// 0x020080FF. A null destination is ignored.
void VuDerevToCOLORREF(const VuDerev* color, uint32_t* colorRef) {
  if (colorRef == nullptr) return;
  KaRGBColor rgb;
  KaGetRGB(color, &rgb);
  *colorRef = 0x02000000u | static_cast<uint32_t>(rgb.b & 255) << 16 | static_cast<uint32_t>(rgb.g & 255) << 8 |
              static_cast<uint32_t>(rgb.r & 255);
}

// The high byte is dropped, so values with or without the marker 2 give the same colour.
void VuDEREVREFToColor(uint32_t colorRef, VuDerev* color) {
  const KaRGBColor rgb = {static_cast<uint16_t>(colorRef & 255), static_cast<uint16_t>((colorRef >> 8) & 255),
                          static_cast<uint16_t>((colorRef >> 16) & 255)};
  KaSetRGB(color, &rgb);
}

}  // extern "C"
