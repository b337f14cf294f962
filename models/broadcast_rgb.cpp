// NTSC, PAL and Photo CD RGB: a 2.2 power law and a 3x3 matrix each; NTSC and
// PAL carry colours between their own white and the context white with the
// von Kries adaptation whenever the monitor adaptation is on.
#include <cmath>

#include "frame/record.h"
#include "models/models.h"
#include "models/monitor.h"
#include "tintex/tintex.h"

namespace {

// One instance describes one RGB system, and ToXYZ, FromXYZ, Set and Get take it as a parameter,
// so adding a system means adding a constant and its wrappers. The two matrices are tables rounded
// to four decimals, so fromXYZ undoes toXYZ only approximately.
struct BroadcastSystem {
  uint16_t space;
  const float* white;  // null: no adaptation
  float toXYZ[9];      // rows X, Y, Z
  float fromXYZ[9];    // rows R, G, B
};

constexpr float kNtscWhite[3] = {98.01832f, 100.0f, 117.9374f};
constexpr float kPalWhite[3] = {95.02414f, 100.0f, 108.7397f};

constexpr BroadcastSystem kNtsc = {
    kKaSpaceNtscRGB,
    kNtscWhite,
    {0.6069f, 0.1735f, 0.2003f, 0.2989f, 0.5866f, 0.1144f, 0.0f, 0.0661f, 1.1157f},
    {1.9099f, -0.5324f, -0.2882f, -0.9846f, 1.9991f, -0.0283f, 0.0583f, -0.1184f, 0.8979f},
};

constexpr BroadcastSystem kPal = {
    kKaSpacePalRGB,
    kPalWhite,
    {0.4303f, 0.3416f, 0.1782f, 0.2219f, 0.7068f, 0.0713f, 0.0202f, 0.1296f, 0.9387f},
    {3.0651f, -1.3942f, -0.4761f, -0.969f, 1.8755f, 0.0415f, 0.0679f, -0.229f, 1.0698f},
};

constexpr BroadcastSystem kPhotoCd = {
    kKaSpacePhotoCdRGB,
    nullptr,
    {0.5879f, 0.1792f, 0.1831f, 0.2896f, 0.6058f, 0.1046f, 0.0f, 0.0683f, 1.0202f},
    {1.9718f, -0.5497f, -0.2975f, -0.9534f, 1.9358f, -0.0274f, 0.0638f, -0.1295f, 0.9821f},
};

constexpr double kInverse255 = 0.00392156862745098;
constexpr double kGamma = 2.2;
constexpr double kInverseGamma = 0.45454545454545453;

// Both directions ask this same test. If the context flag changes between a conversion and its
// reverse, only one of them adapts and the colour does not come back.
bool Adapts(const BroadcastSystem& system) {
  return system.white != nullptr && KaGetContext()->adaptToMonitorWhite;
}

float* ToXYZ(const BroadcastSystem& system, float* xyz, const KaRGBColor* rgb) {
  const uint16_t channels[3] = {rgb->r, rgb->g, rgb->b};
  float linear[3];
  // Full scale maps to 100: channel 255 gives 100, channel 128 gives about 21.95. Channels above
  // 255 are not clamped and give linear values above 100.
  for (int i = 0; i < 3; ++i) linear[i] = static_cast<float>(std::pow(channels[i] * kInverse255, kGamma) * 100.0);
  KaApplyMatrix3(system.toXYZ, linear[0], linear[1], linear[2], &xyz[0], &xyz[1], &xyz[2]);
  for (int i = 0; i < 3; ++i)
    if (xyz[i] < 0.0f) xyz[i] = 0.0f;
  // Adapting in place works because KaVonKriesAdapt turns its input into cone excitations before
  // it writes the result. The whites run from the system to the context here and must be swapped
  // in FromXYZ.
  if (Adapts(system)) KaVonKriesAdapt(xyz, xyz, system.white, KaGetContext()->white);
  return xyz;
}

uint16_t Encode(double linear) {
  // The negated test also sends NaN to 0, and it keeps negative values, which out-of-gamut colours
  // produce, away from a fractional power.
  if (!(linear > 0.0)) return 0;
  // The added 0.5 turns the later truncation into rounding: linear 21.95 gives about 128.5 and so
  // 128.
  const double w = std::pow(linear * 0.01, kInverseGamma) * 255.0 + 0.5;
  // Checked before the cast, so large or infinite values saturate at 255 instead of overflowing
  // the integer.
  if (!(w < 255.0)) return 255;
  return static_cast<uint16_t>(w);
}

KaRGBColor* FromXYZ(const BroadcastSystem& system, KaRGBColor* rgb, const float* xyz) {
  // A working copy leaves the caller's XYZ unchanged and already holds the right values when no
  // adaptation applies.
  float adapted[3] = {xyz[0], xyz[1], xyz[2]};
  if (Adapts(system)) KaVonKriesAdapt(xyz, adapted, KaGetContext()->white, system.white);
  float linear[3];
  KaApplyMatrix3(system.fromXYZ, adapted[0], adapted[1], adapted[2], &linear[0], &linear[1], &linear[2]);
  rgb->r = Encode(linear[0]);
  rgb->g = Encode(linear[1]);
  rgb->b = Encode(linear[2]);
  return rgb;
}

void Set(const BroadcastSystem& system, VuDerev* color, const KaRGBColor* rgb) {
  float xyz[3];
  KaSetSpace(color, system.space, rgb, sizeof *rgb, ToXYZ(system, xyz, rgb));
}

void Get(const BroadcastSystem& system, const VuDerev* color, KaRGBColor* rgb) {
  // A triple already held in this system is returned as it is, which avoids the rounding of a trip
  // through XYZ.
  if (KaGetStored(color, system.space, rgb, sizeof *rgb)) return;
  float xyz[3];
  KaGetXYZ(color, xyz);
  FromXYZ(system, rgb, xyz);
}

}  // namespace

extern "C" {

float* KaNtscRGBToXYZ(float* xyz, const KaRGBColor* rgb) { return ToXYZ(kNtsc, xyz, rgb); }
KaRGBColor* KaXYZToNtscRGB(KaRGBColor* rgb, const float* xyz) { return FromXYZ(kNtsc, rgb, xyz); }
void KaSetNtscRGB(VuDerev* color, const KaRGBColor* rgb) { Set(kNtsc, color, rgb); }
void KaGetNtscRGB(const VuDerev* color, KaRGBColor* rgb) { Get(kNtsc, color, rgb); }

float* KaPalRGBToXYZ(float* xyz, const KaRGBColor* rgb) { return ToXYZ(kPal, xyz, rgb); }
KaRGBColor* KaXYZToPalRGB(KaRGBColor* rgb, const float* xyz) { return FromXYZ(kPal, rgb, xyz); }
void KaSetPalRGB(VuDerev* color, const KaRGBColor* rgb) { Set(kPal, color, rgb); }
void KaGetPalRGB(const VuDerev* color, KaRGBColor* rgb) { Get(kPal, color, rgb); }

// Photo CD has a null white, so these conversions ignore the monitor adaptation flag in both
// directions.
float* KaPhotoCdRGBToXYZ(float* xyz, const KaRGBColor* rgb) { return ToXYZ(kPhotoCd, xyz, rgb); }
KaRGBColor* KaXYZToPhotoCdRGB(KaRGBColor* rgb, const float* xyz) { return FromXYZ(kPhotoCd, rgb, xyz); }
void KaSetPhotoCdRGB(VuDerev* color, const KaRGBColor* rgb) { Set(kPhotoCd, color, rgb); }
void KaGetPhotoCdRGB(const VuDerev* color, KaRGBColor* rgb) { Get(kPhotoCd, color, rgb); }

}  // extern "C"
