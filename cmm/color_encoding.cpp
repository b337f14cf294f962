// The COLOR encodings: 16-bit words for gray, RGB, CMYK, ICC version 2 Lab
// (L 0..0xFF00) and 1.15 fixed-point XYZ (0x8000 is 1.0), the mRGB words (read
// by the mRGB identity profile, whose curves take their scale), and bytes for
// five to eight hi-fi channels.
#include <cstring>

#include "cmm/kucmm.h"

namespace kucmm {
namespace {

struct SpaceEncoding {
  uint32_t colorSpace;
  Encoding encoding;
};

const SpaceEncoding kEncodings[] = {
    {KuSignature("GRAY"), {kKuColorGray, TYPE_GRAY_16, 1, 2}},
    {KuSignature("RGB "), {kKuColorRGB, TYPE_RGB_16, 3, 2}},
    {KuSignature("XYZ "), {kKuColorXYZ, TYPE_XYZ_16, 3, 2}},
    // lcms2 reads version 2 Lab words wrongly (it widens a word by OR-ing it
    // with itself shifted, which drops the carry whenever the two bytes share
    // bits), so Lab words are carried over to version 4 here.
    {KuSignature("Lab "), {kKuColorLab, TYPE_Lab_16, 3, 2}},
    {KuSignature("CMYK"), {kKuColorCMYK, TYPE_CMYK_16, 4, 2}},
    {KuSignature("MCH5"), {kKuColor5Channel, TYPE_CMYK5_8, 5, 1}},
    {KuSignature("MCH6"), {kKuColor6Channel, TYPE_CMYK6_8, 6, 1}},
    {KuSignature("MCH7"), {kKuColor7Channel, TYPE_CMYK7_8, 7, 1}},
    {KuSignature("MCH8"), {kKuColor8Channel, TYPE_CMYK8_8, 8, 1}},
    {KuSignature("mRGB"), {kKuColorMRGB, TYPE_RGB_16, 3, 2}},
};

static_assert(sizeof(COLOR) == 8);

}  // namespace

const Encoding* EncodingOfSpace(uint32_t colorSpace) {
  for (const SpaceEncoding& entry : kEncodings) {
    if (entry.colorSpace == colorSpace) return &entry.encoding;
  }
  return nullptr;
}

// The channels start at the first byte of a COLOR in both of its forms.
void PackColors(const Encoding& encoding, const COLOR* colors, uint32_t count, std::vector<uint8_t>& packed) {
  packed.resize(size_t{count} * encoding.channels * encoding.channelBytes);
  uint8_t* out = packed.data();
  if (encoding.channelBytes == 1) {
    for (uint32_t i = 0; i < count; ++i, out += encoding.channels) std::memcpy(out, &colors[i], encoding.channels);
    return;
  }
  const bool lab = encoding.type == kKuColorLab;
  for (uint32_t i = 0; i < count; ++i) {
    for (uint32_t channel = 0; channel < encoding.channels; ++channel, out += 2) {
      const uint16_t word = lab ? LabV2ToV4(KuGetColorWord(&colors[i], channel)) : KuGetColorWord(&colors[i], channel);
      std::memcpy(out, &word, 2);
    }
  }
}

void UnpackColors(const Encoding& encoding, const uint8_t* packed, uint32_t count, COLOR* colors) {
  const bool lab = encoding.type == kKuColorLab;
  const size_t size = size_t{encoding.channels} * encoding.channelBytes;
  for (uint32_t i = 0; i < count; ++i, packed += size) {
    // Straight into the array: a COLOR put together on the stack would be
    // read back before its bytes had landed.
    COLOR& color = colors[i];
    color = COLOR{.hifi = {}};
    std::memcpy(&color, packed, size);
    if (lab) {
      for (uint32_t channel = 0; channel < encoding.channels; ++channel) {
        KuSetColorWord(&color, channel, LabV4ToV2(KuGetColorWord(&color, channel)));
      }
    }
  }
}

}  // namespace kucmm
