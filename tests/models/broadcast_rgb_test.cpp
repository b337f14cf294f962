#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "models/monitor.h"
#include "models/monitor_fixture.h"
#include "models/record_helpers.h"
#include "models/models.h"
#include "tintex/tintex.h"

namespace {

struct System {
  const char* name;
  float* (*toXYZ)(float*, const KaRGBColor*);
  KaRGBColor* (*fromXYZ)(KaRGBColor*, const float*);
  void (*set)(VuDerev*, const KaRGBColor*);
  void (*get)(const VuDerev*, KaRGBColor*);
  uint16_t space;
};

const System kNtsc = {"NTSC", KaNtscRGBToXYZ, KaXYZToNtscRGB, KaSetNtscRGB, KaGetNtscRGB, kKaSpaceNtscRGB};
const System kPal = {"PAL", KaPalRGBToXYZ, KaXYZToPalRGB, KaSetPalRGB, KaGetPalRGB, kKaSpacePalRGB};
const System kPhotoCd = {"PhotoCD", KaPhotoCdRGBToXYZ, KaXYZToPhotoCdRGB, KaSetPhotoCdRGB, KaGetPhotoCdRGB,
                         kKaSpacePhotoCdRGB};

constexpr float kNtscWhite[3] = {98.01832f, 100.0f, 117.9374f};
constexpr float kPalWhite[3] = {95.02414f, 100.0f, 108.7397f};

KaRGBColor RoundTrip(const System& system, KaRGBColor rgb) {
  float xyz[3];
  KaRGBColor back;
  system.fromXYZ(&back, system.toXYZ(xyz, &rgb));
  return back;
}

class BroadcastRGB : public DefaultMonitorTest {};

struct RoundTripCase {
  const System* system;
  KaRGBColor rgb;
  KaRGBColor back;
};

TEST_F(BroadcastRGB, RoundTripsShowTheFourDecimalMatrices) {
  const RoundTripCase cases[] = {
      {&kNtsc, {255, 255, 255}, {255, 255, 255}}, {&kNtsc, {255, 0, 0}, {255, 0, 0}},
      {&kPal, {255, 0, 0}, {255, 3, 1}},          {&kPhotoCd, {255, 0, 0}, {255, 4, 1}},
      {&kNtsc, {128, 128, 128}, {128, 128, 128}}, {&kPal, {128, 128, 128}, {128, 128, 128}},
      {&kPhotoCd, {128, 128, 128}, {128, 128, 128}}, {&kNtsc, {0, 0, 0}, {0, 0, 0}},
      {&kPal, {0, 0, 0}, {0, 0, 0}},              {&kPhotoCd, {0, 0, 0}, {0, 0, 0}},
  };
  ASSERT_FALSE(context.adaptToMonitorWhite);
  for (const RoundTripCase& c : cases) {
    const KaRGBColor back = RoundTrip(*c.system, c.rgb);
    EXPECT_TRUE(IsRGB(back, c.back.r, c.back.g, c.back.b))
        << c.system->name << " " << c.rgb.r << " " << c.rgb.g << " " << c.rgb.b;
  }
}

TEST_F(BroadcastRGB, WhitesRedsAndBlacksInXYZ) {
  float xyz[3];
  const KaRGBColor white = {255, 255, 255}, red = {255, 0, 0}, black = {0, 0, 0};
  EXPECT_EQ(KaNtscRGBToXYZ(xyz, &white), xyz);
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(xyz[i], kNtscWhite[i], 0.3) << i;
  // The rows of the PAL matrix add up to (0.9501, 1, 1.0885): Z lands 0.11 above the constant.
  KaPalRGBToXYZ(xyz, &white);
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(xyz[i], kPalWhite[i], 0.12) << i;
  for (const System* system : {&kNtsc, &kPhotoCd}) {
    system->toXYZ(xyz, &red);
    EXPECT_EQ(xyz[2], 0.0f) << system->name;
  }
  for (const System* system : {&kNtsc, &kPal, &kPhotoCd}) {
    system->toXYZ(xyz, &black);
    for (float value : xyz) EXPECT_EQ(value, 0.0f) << system->name;
  }
}

TEST_F(BroadcastRGB, OutOfGamutChannelsAreClipped) {
  const float needsNegativeRed[3] = {0, 50, 100};
  KaRGBColor rgb;
  EXPECT_EQ(KaXYZToNtscRGB(&rgb, needsNegativeRed), &rgb);
  EXPECT_EQ(rgb.r, 0);
  EXPECT_GT(rgb.b, 0);
  const float bright[3] = {300, 300, 300};
  const float negative[3] = {-10, -10, -10};
  for (const System* system : {&kNtsc, &kPal, &kPhotoCd}) {
    system->fromXYZ(&rgb, bright);
    EXPECT_TRUE(IsRGB(rgb, 255, 255, 255)) << system->name;
    system->fromXYZ(&rgb, negative);
    EXPECT_TRUE(IsRGB(rgb, 0, 0, 0)) << system->name;
  }
  // XYZ that comes out negative from the RGB side is set to 0: PAL red has no negative
  // entry, but NTSC and Photo CD blue-free colours would need one.
  float xyz[3];
  const KaRGBColor green = {0, 255, 0};
  for (const System* system : {&kNtsc, &kPal, &kPhotoCd}) {
    system->toXYZ(xyz, &green);
    for (float value : xyz) EXPECT_GE(value, 0.0f) << system->name;
  }
}

TEST_F(BroadcastRGB, AdaptationCarriesTheirWhitesToTheContextWhite) {
  context.adaptToMonitorWhite = 1;
  const KaRGBColor white = {255, 255, 255};
  float xyz[3];
  KaNtscRGBToXYZ(xyz, &white);
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(xyz[i], context.white[i], 0.35) << i;
  KaPalRGBToXYZ(xyz, &white);
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(xyz[i], context.white[i], 0.15) << i;

  // The NTSC white itself lands on the context white; going back it returns.
  float adapted[3];
  KaVonKriesAdapt(kNtscWhite, adapted, kNtscWhite, context.white);
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(adapted[i], context.white[i], 2e-3) << i;
  KaRGBColor rgb;
  KaXYZToNtscRGB(&rgb, context.white);
  EXPECT_TRUE(IsRGB(rgb, 255, 255, 255));

  // Each switch of direction refills the cone-ratio cache with the swapped pair.
  KaNtscRGBToXYZ(xyz, &white);
  EXPECT_EQ(0, std::memcmp(KaVonKriesCacheState().from, kNtscWhite, sizeof kNtscWhite));
  EXPECT_EQ(0, std::memcmp(KaVonKriesCacheState().to, context.white, sizeof kNtscWhite));
  KaXYZToNtscRGB(&rgb, xyz);
  EXPECT_EQ(0, std::memcmp(KaVonKriesCacheState().from, context.white, sizeof kNtscWhite));
  EXPECT_EQ(0, std::memcmp(KaVonKriesCacheState().to, kNtscWhite, sizeof kNtscWhite));
}

TEST_F(BroadcastRGB, PhotoCdIgnoresTheAdaptation) {
  const KaRGBColor rgb = {200, 100, 50};
  const float xyzIn[3] = {30, 40, 50};
  float plain[3], adapted[3];
  KaRGBColor plainRGB, adaptedRGB;
  KaPhotoCdRGBToXYZ(plain, &rgb);
  KaXYZToPhotoCdRGB(&plainRGB, xyzIn);
  context.adaptToMonitorWhite = 1;
  KaPhotoCdRGBToXYZ(adapted, &rgb);
  KaXYZToPhotoCdRGB(&adaptedRGB, xyzIn);
  EXPECT_EQ(0, std::memcmp(plain, adapted, sizeof plain));
  EXPECT_TRUE(IsRGB(adaptedRGB, plainRGB.r, plainRGB.g, plainRGB.b));
  // NTSC does adapt.
  KaNtscRGBToXYZ(adapted, &rgb);
  context.adaptToMonitorWhite = 0;
  KaNtscRGBToXYZ(plain, &rgb);
  EXPECT_NE(0, std::memcmp(plain, adapted, sizeof plain));
}

TEST_F(BroadcastRGB, RecordsKeepTheirTripleOthersConvertTheContextXYZ) {
  const KaRGBColor rgb = {10, 20, 250};
  for (const System* system : {&kNtsc, &kPal, &kPhotoCd}) {
    SCOPED_TRACE(system->name);
    VuDerev color = ClearedRecord();
    system->set(&color, &rgb);
    EXPECT_EQ(color.colorSpace, system->space);
    float xyz[3], expected[3];
    KaGetXYZ(&color, xyz);
    system->toXYZ(expected, &rgb);
    for (int i = 0; i < 3; ++i) EXPECT_FLOAT_EQ(xyz[i], expected[i]);
    KaRGBColor got;
    system->get(&color, &got);
    EXPECT_TRUE(IsRGB(got, rgb.r, rgb.g, rgb.b));

    VuDerev lab = ClearedRecord();
    const float labValues[3] = {40, 30, -20};
    KaSetLab(&lab, labValues);
    KaRGBColor converted;
    KaGetXYZ(&lab, xyz);
    system->fromXYZ(&converted, xyz);
    system->get(&lab, &got);
    EXPECT_TRUE(IsRGB(got, converted.r, converted.g, converted.b));
  }
}

}  // namespace
