#include <array>
#include <cmath>
#include <cstring>
#include <numbers>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "colorimetry/cie_math.h"
#include "colorimetry/colorimetry.h"
#include "colorimetry/context_fixture.h"
#include "colorimetry/white_context.h"
#include "tintex/tintex.h"

namespace {

using Triple = std::array<float, 3>;
using Converter = float* (*)(float*, const float*);

Triple Convert(Converter convert, const Triple& in) {
  Triple out{};
  convert(out.data(), in.data());
  return out;
}

// Within a few float roundings of the value, or of a small absolute floor for values near 0.
void ExpectClose(const Triple& actual, const Triple& expected, double relative = 2e-6, double floor = 2e-6) {
  for (int i = 0; i < 3; ++i) {
    const double tolerance = relative * std::fabs(expected[i]) + floor;
    EXPECT_NEAR(actual[i], expected[i], tolerance) << "component " << i;
  }
}

Triple OfWhite(const float* white, const Triple& fraction) {
  return {white[0] * fraction[0], white[1] * fraction[1], white[2] * fraction[2]};
}

// XYZ as fractions of the white: light, dark (yr below ε), mixed branches,
// above the white, and negative components.
const std::vector<Triple> kFractions = {
    {0.5f, 0.5f, 0.5f},    {0.9f, 0.7f, 0.2f},    {0.1f, 0.3f, 0.8f},   {0.004f, 0.006f, 0.002f},
    {0.0005f, 0.008f, 0.001f}, {0.002f, 0.4f, 0.6f}, {0.7f, 0.005f, 0.3f}, {1.2f, 1.1f, 1.3f},
    {-0.01f, 0.05f, 0.02f}, {0.03f, 0.02f, -0.01f}, {0.0089f, 0.00885f, 0.0088f},
};

class CieSpacesTest : public WhiteContextTest {};

class CieRoundTripTest : public WhiteContextTest, public ::testing::WithParamInterface<White> {
 protected:
  void SetUp() override {
    WhiteContextTest::SetUp();
    UseWhite(GetParam());
  }
};

INSTANTIATE_TEST_SUITE_P(Whites, CieRoundTripTest, ::testing::Values(kD65, kD50),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- CIELAB

TEST_P(CieRoundTripTest, LabOfWhiteAndBlack) {
  EXPECT_EQ(Convert(KaXYZToLab, OfWhite(context.white, {1, 1, 1})), (Triple{100, 0, 0}));
  EXPECT_EQ(Convert(KaXYZToLab, {0, 0, 0}), (Triple{0, 0, 0}));
}

TEST_P(CieRoundTripTest, LabRoundTrip) {
  for (const Triple& fraction : kFractions) {
    SCOPED_TRACE(::testing::Message() << fraction[0] << " " << fraction[1] << " " << fraction[2]);
    const Triple xyz = OfWhite(context.white, fraction);
    ExpectClose(Convert(KaLabToXYZ, Convert(KaXYZToLab, xyz)), xyz);
  }
}

TEST_F(CieSpacesTest, LabIsZeroForANonPositiveWhite) {
  const Triple whites[] = {{0, 100, 108}, {95, -1, 108}, {95, 100, 0}};
  for (const Triple& white : whites) {
    UseWhite(white[0], white[1], white[2]);
    EXPECT_EQ(Convert(KaXYZToLab, {40, 50, 60}), (Triple{0, 0, 0}));
  }
}

TEST_F(CieSpacesTest, LightnessAtTheThreshold) {
  // yr just below ε takes the linear branch and gives the threshold itself;
  // the next float above takes the cube branch.
  const float atThreshold = 0.8856f;
  const Triple low = Convert(KaXYZToLab, {0, atThreshold, 0});
  EXPECT_EQ(low[0], static_cast<float>(7.9996247999999985));
  EXPECT_FLOAT_EQ(Convert(KaLabToXYZ, {low[0], 0, 0})[1], atThreshold);

  // The two branches meet only to about 4e-6 of Y: this L lies just below
  // the threshold, so the way back is linear.
  const float above = std::nextafter(atThreshold, 1.0f);
  const Triple high = Convert(KaXYZToLab, {0, above, 0});
  EXPECT_NEAR(high[0], 116.0 * std::cbrt(above / 100.0) - 16.0, 1e-6);
  EXPECT_NEAR(Convert(KaLabToXYZ, {high[0], 0, 0})[1], above, 5e-6 * above);
}

TEST_F(CieSpacesTest, LabAboveTheWhiteIsNotClamped) {
  const Triple lab = Convert(KaXYZToLab, OfWhite(context.white, {1.5f, 1.5f, 1.5f}));
  ExpectClose(lab, {static_cast<float>(116.0 * std::cbrt(1.5) - 16.0), 0, 0}, 2e-6, 1e-5);
  EXPECT_GT(lab[0], 100.0f);
}

TEST_F(CieSpacesTest, DarkNeutralLabIsLinearInEveryComponent) {
  // For a = b = 0 below the threshold each of X, Y, Z is white · L/κ: the
  // cube-or-linear choice is made on the linear candidate, not on f.
  for (const float lightness : {5.0f, 0.0f, -10.0f}) {
    SCOPED_TRACE(lightness);
    const double scale = lightness / 903.3;
    const Triple expected = {static_cast<float>(context.white[0] * scale), static_cast<float>(context.white[1] * scale),
                             static_cast<float>(context.white[2] * scale)};
    ExpectClose(Convert(KaLabToXYZ, {lightness, 0, 0}), expected);
  }
}

// Lab to XYZ with a/500 and b/200 divided, and the cube or the linear
// candidate chosen by computing the candidate: the conversion takes neither
// step so, and must give the same floats.
double FromFByCandidate(double f) {
  const double t = (f - cie::kOffset) * cie::kInverseSlope;
  return t > cie::kEpsilon ? f * f * f : t;
}

Triple LabToXYZByDivision(const float* white, const Triple& lab) {
  const cie::Luminance y = cie::FromLightness(lab[0]);
  return {static_cast<float>(white[0] * FromFByCandidate(y.fy + lab[1] / 500.0)),
          static_cast<float>(white[1] * y.yr), static_cast<float>(white[2] * FromFByCandidate(y.fy - lab[2] / 200.0))};
}

bool SameBits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

TEST(CieMath, QuotientsOfAFloatBy500And200AreThoseOfDividing) {
  // Every 1021st float of each sign from zero, subnormals among them, and
  // the infinities.
  std::vector<uint32_t> patterns;
  for (uint32_t bits = 0; bits < 0x7F800000u; bits += 1021) patterns.push_back(bits);
  patterns.push_back(0x7F800000u);
  for (const uint32_t bits : patterns) {
    for (const uint32_t sign : {0u, 0x80000000u}) {
      const uint32_t pattern = bits | sign;
      float a;
      std::memcpy(&a, &pattern, sizeof a);
      ASSERT_TRUE(SameBits(cie::Over500(a), a / 500.0)) << std::hexfloat << a;
      ASSERT_TRUE(SameBits(cie::Over200(a), a / 200.0)) << std::hexfloat << a;
    }
  }
}

TEST(CieMath, TheInverseOfFChoosesAsItsLinearCandidateDoes) {
  // Every double within 2^18 of the threshold, and a coarse sweep beyond.
  double f = cie::kCubeFrom;
  for (int i = 0; i < 1 << 18; ++i) f = std::nextafter(f, 0.0);
  for (int i = 0; i < 1 << 19; ++i, f = std::nextafter(f, 1.0)) {
    ASSERT_TRUE(SameBits(cie::FromF(f), FromFByCandidate(f))) << std::hexfloat << f;
  }
  for (double g = -2.0; g < 3.0; g += 1.0 / 4099) {
    ASSERT_TRUE(SameBits(cie::FromF(g), FromFByCandidate(g))) << std::hexfloat << g;
  }
}

TEST_P(CieRoundTripTest, LabToXYZGivesTheFloatsOfDividingAndOfTheCandidatesChoice) {
  const float lightnesses[] = {0.0f, 3.5f, 7.9996247f, 8.0f, 23.0f, 50.0f, 76.5f, 100.0f, 130.0f, -4.0f};
  const auto expectSame = [&](const Triple& lab) {
    const Triple actual = Convert(KaLabToXYZ, lab);
    const Triple expected = LabToXYZByDivision(context.white, lab);
    for (int c = 0; c < 3; ++c) {
      if (std::memcmp(&actual[c], &expected[c], sizeof(float)) != 0) {
        ADD_FAILURE() << "Lab " << lab[0] << " " << lab[1] << " " << lab[2] << ": component " << c << " is "
                      << actual[c] << ", not " << expected[c];
        return false;
      }
    }
    return true;
  };
  // Opponent values spread over every binade up to 600, each with its sign
  // turned, and a and b well apart.
  size_t at = 0;
  for (uint32_t bits = 1; bits < 0x44160000u; bits += 4099, ++at) {
    float value;
    std::memcpy(&value, &bits, sizeof value);
    const float lightness = lightnesses[at % std::size(lightnesses)];
    if (!expectSame({lightness, value, -value}) || !expectSame({lightness, -value, value * 0.37f})) return;
  }
  // Around the cube's threshold in f for each lightness: a, then b, sweeps
  // the floats on either side.
  for (const float lightness : lightnesses) {
    const double fy = cie::FromLightness(lightness).fy;
    const float a = static_cast<float>((24.0 / 116.0 - fy) * 500.0);
    const float b = static_cast<float>((fy - 24.0 / 116.0) * 200.0);
    float nearA = a;
    float nearB = b;
    for (int i = 0; i < 64; ++i) nearA = std::nextafter(nearA, -1e9f), nearB = std::nextafter(nearB, -1e9f);
    for (int i = 0; i < 128; ++i) {
      if (!expectSame({lightness, nearA, 0.0f}) || !expectSame({lightness, 0.0f, nearB})) return;
      nearA = std::nextafter(nearA, 1e9f);
      nearB = std::nextafter(nearB, 1e9f);
    }
  }
}

// ---- LCh of CIELAB

struct HueCase {
  Triple fraction;  // of the white
  float hue;
  bool neutral;
};

TEST_F(CieSpacesTest, LabHueConventions) {
  const HueCase cases[] = {
      {{0.75f, 0.5f, 0.5f}, 360.0f, false},  // a > 0, b = 0
      {{0.25f, 0.5f, 0.5f}, 180.0f, false},  // a < 0, b = 0
      {{0.5f, 0.5f, 0.75f}, 270.0f, false},  // a = 0, b < 0
      {{0.5f, 0.5f, 0.25f}, 90.0f, false},   // a = 0, b > 0
      {{0.5f, 0.5f, 0.5f}, 0.0f, true},      // a = b = 0
  };
  for (const HueCase& c : cases) {
    SCOPED_TRACE(c.hue);
    const Triple xyz = OfWhite(context.white, c.fraction);
    const Triple lab = Convert(KaXYZToLab, xyz);
    const Triple lch = Convert(KaXYZToLabLCh, xyz);
    EXPECT_EQ(lch[0], lab[0]);
    EXPECT_FLOAT_EQ(lch[1], std::hypot(lab[1], lab[2]));
    EXPECT_EQ(lch[1] == 0.0f, c.neutral);
    EXPECT_FLOAT_EQ(lch[2], c.hue);
  }
}

TEST_P(CieRoundTripTest, LabLChRoundTrip) {
  for (const Triple& fraction : kFractions) {
    SCOPED_TRACE(::testing::Message() << fraction[0] << " " << fraction[1] << " " << fraction[2]);
    const Triple xyz = OfWhite(context.white, fraction);
    const Triple lch = Convert(KaXYZToLabLCh, xyz);
    if (lch[1] == 0.0f) {
      EXPECT_EQ(lch[2], 0.0f);
    } else {
      EXPECT_GT(lch[1], 0.0f);
      EXPECT_GT(lch[2], 0.0f);
      EXPECT_LE(lch[2], 360.0f);
    }
    ExpectClose(Convert(KaLabLChToXYZ, lch), xyz, 1e-5, 1e-5);
  }
}

TEST_F(CieSpacesTest, HueOf360AndOf0AreTheSameColour) {
  ExpectClose(Convert(KaLabLChToXYZ, {60, 40, 360}), Convert(KaLabLChToXYZ, {60, 40, 0}));
  ExpectClose(Convert(KaLuvLChToXYZ, {60, 40, 360}), Convert(KaLuvLChToXYZ, {60, 40, 0}));
}

// ---- CIELUV and its LCh

TEST_P(CieRoundTripTest, LuvOfWhiteAndBlack) {
  ExpectClose(Convert(KaXYZToLuv, OfWhite(context.white, {1, 1, 1})), {100, 0, 0});
  EXPECT_EQ(Convert(KaXYZToLuv, {0, 0, 0}), (Triple{0, 0, 0}));
}

TEST_P(CieRoundTripTest, LuvRoundTrip) {
  for (const Triple& fraction : kFractions) {
    if (fraction[1] <= 0.0f) continue;  // L ≤ 0 has no inverse
    SCOPED_TRACE(::testing::Message() << fraction[0] << " " << fraction[1] << " " << fraction[2]);
    const Triple xyz = OfWhite(context.white, fraction);
    // Dark colours of strong chroma lose a few more bits through v′.
    ExpectClose(Convert(KaLuvToXYZ, Convert(KaXYZToLuv, xyz)), xyz, 5e-5, 1e-5);
    ExpectClose(Convert(KaLuvLChToXYZ, Convert(KaXYZToLuvLCh, xyz)), xyz, 5e-5, 1e-5);
  }
}

TEST_F(CieSpacesTest, LuvGuardsGiveZeros) {
  struct Case {
    const char* what;
    Triple white;
    Triple xyz;
  };
  const Case cases[] = {
      {"white denominator 0", {0, 0, 0}, {40, 50, 60}},
      {"colour denominator 0", {95.02414f, 100, 108.73967f}, {15, -1, 0}},
      {"white Y 0", {95, 0, 108}, {40, 50, 60}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    UseWhite(c.white[0], c.white[1], c.white[2]);
    EXPECT_EQ(Convert(KaXYZToLuv, c.xyz), (Triple{0, 0, 0}));
  }
}

TEST_F(CieSpacesTest, LuvToXYZGuardsGiveZeros) {
  for (const Triple& luv : {Triple{0, 20, -30}, Triple{-5, 0, 0}, Triple{-50, 80, 10}})
    EXPECT_EQ(Convert(KaLuvToXYZ, luv), (Triple{0, 0, 0}));
  for (const Triple& white : {Triple{0, 100, 108}, Triple{95, -100, 108}, Triple{95, 100, -1}}) {
    UseWhite(white[0], white[1], white[2]);
    EXPECT_EQ(Convert(KaLuvToXYZ, {50, 10, 10}), (Triple{0, 0, 0}));
  }
}

TEST_F(CieSpacesTest, LuvScalesByTheFloatLightness) {
  // u and v are 13·L·(u′ − u′w) with L already rounded to float; on a grid
  // some colours show the difference from a double L.
  const double dw = context.white[0] + 15.0 * context.white[1] + 3.0 * context.white[2];
  const double uw = 4.0 * context.white[0] / dw;
  int differing = 0;
  for (int i = 1; i <= 20; ++i) {
    for (int j = 1; j <= 20; ++j) {
      const Triple xyz = {3.7f * i, 4.1f * j, 2.9f * (i + j)};
      const Triple luv = Convert(KaXYZToLuv, xyz);
      const double d = xyz[0] + 15.0 * xyz[1] + 3.0 * xyz[2];
      const double du = 4.0 * xyz[0] / d - uw;
      ASSERT_EQ(luv[1], static_cast<float>(13.0 * luv[0] * du));
      const double yr = xyz[1] / static_cast<double>(context.white[1]);
      const double exactL = 116.0 * std::pow(yr, 0.3333333333333333) - 16.0;
      if (static_cast<float>(13.0 * exactL * du) != luv[1]) ++differing;
    }
  }
  EXPECT_GT(differing, 0);
}

TEST_F(CieSpacesTest, LuvHueConventions) {
  // D = Dw/2 and Y = Yw/2 give v′ = v′w exactly, so v = 0.
  UseWhite(kD50);
  const float* w = context.white;
  const Triple redder = {w[0] / 2 + 3, w[1] / 2, w[2] / 2 - 1};
  const Triple greener = {w[0] / 2 - 3, w[1] / 2, w[2] / 2 + 1};
  const Triple luvRed = Convert(KaXYZToLuv, redder);
  ASSERT_EQ(luvRed[2], 0.0f);
  ASSERT_GT(luvRed[1], 0.0f);
  EXPECT_EQ(Convert(KaXYZToLuvLCh, redder)[2], 360.0f);
  EXPECT_EQ(Convert(KaXYZToLuvLCh, greener)[2], 180.0f);
  const Triple neutral = Convert(KaXYZToLuvLCh, OfWhite(w, {0.5f, 0.5f, 0.5f}));
  EXPECT_EQ(neutral[1], 0.0f);
  EXPECT_EQ(neutral[2], 0.0f);
}

// ---- UVW and xyY

TEST_F(CieSpacesTest, UVWOfUnitXYZ) {
  const Triple uvw = Convert(KaXYZToUVW, {1, 1, 1});
  ExpectClose(uvw, {2.0f / 3.0f, 1, 1.5f}, 0, 0);
  EXPECT_EQ(Convert(KaUVWToXYZ, uvw), (Triple{1, 1, 1}));
}

TEST_P(CieRoundTripTest, UVWAndxyYRoundTrip) {
  for (const Triple& fraction : kFractions) {
    SCOPED_TRACE(::testing::Message() << fraction[0] << " " << fraction[1] << " " << fraction[2]);
    const Triple xyz = OfWhite(context.white, fraction);
    ExpectClose(Convert(KaUVWToXYZ, Convert(KaXYZToUVW, xyz)), xyz);
    ExpectClose(Convert(KaxyYToXYZ, Convert(KaXYZToxyY, xyz)), xyz);
  }
}

TEST_F(CieSpacesTest, xyYOfTheD65White) {
  const Triple xyy = Convert(KaXYZToxyY, {95.02414f, 100, 108.73967f});
  EXPECT_NEAR(xyy[0], 0.31, 0.005);
  EXPECT_NEAR(xyy[1], 0.33, 0.005);
  EXPECT_EQ(xyy[2], 100.0f);
  EXPECT_EQ(Convert(KaXYZToxyY, {0, 0, 0}), (Triple{0, 0, 0}));
}

TEST_F(CieSpacesTest, xyYWithZeroyUsesAUnitFactor) {
  EXPECT_EQ(Convert(KaxyYToXYZ, {0.3f, 0, 50}), (Triple{0.3f, 50, 0.7f}));
}

// ---- record operations

struct SpaceOps {
  const char* name;
  void (*set)(VuDerev*, const float*);
  void (*get)(const VuDerev*, float*);
  Converter toXYZ;
  Converter fromXYZ;
  uint16_t tag;
  Triple values;
};

const SpaceOps kSpaces[] = {
    {"Lab", KaSetLab, KaGetLab, KaLabToXYZ, KaXYZToLab, kKaSpaceLab, {52.5f, 31.25f, -18.75f}},
    {"LabLCh", KaSetLabLCh, KaGetLabLCh, KaLabLChToXYZ, KaXYZToLabLCh, kKaSpaceLabLCh, {47.0f, 36.5f, 203.0f}},
    {"Luv", KaSetLuv, KaGetLuv, KaLuvToXYZ, KaXYZToLuv, kKaSpaceLuv, {61.0f, -24.5f, 40.25f}},
    {"LuvLCh", KaSetLuvLCh, KaGetLuvLCh, KaLuvLChToXYZ, KaXYZToLuvLCh, kKaSpaceLuvLCh, {38.0f, 27.0f, 12.0f}},
    {"UVW", KaSetUVW, KaGetUVW, KaUVWToXYZ, KaXYZToUVW, kKaSpaceUVW, {20.0f, 30.0f, 35.0f}},
};

class CieRecordTest : public WhiteContextTest {
 protected:
  void SetUp() override {
    WhiteContextTest::SetUp();
    std::memset(&record, 0xAB, sizeof record);
    KaClear(&record);
  }

  Triple Get(void (*get)(const VuDerev*, float*)) const {
    Triple out{};
    get(&record, out.data());
    return out;
  }
  Triple D65XYZ() const { return Get(KaGetD65XYZ); }

  VuDerev record;
};

TEST_F(CieRecordTest, SetterStoresTagValuesAndXYZ) {
  for (const SpaceOps& space : kSpaces) {
    SCOPED_TRACE(space.name);
    space.set(&record, space.values.data());
    EXPECT_EQ(record.colorSpace, space.tag);
    EXPECT_EQ(std::memcmp(record.spaceValues, space.values.data(), sizeof space.values), 0);
    EXPECT_EQ(static_cast<uint8_t>(record.spaceValues[15]), 0xAB);  // beyond the triple: untouched
    // The context white is the reference white: no scaling.
    EXPECT_EQ(D65XYZ(), Convert(space.toXYZ, space.values));
  }
}

TEST_F(CieRecordTest, SameSpaceReadsBackBitsAfterTheWhiteChanged) {
  for (const SpaceOps& space : kSpaces) {
    SCOPED_TRACE(space.name);
    UseWhite(kD65);
    space.set(&record, space.values.data());
    UseWhite(kD50);
    EXPECT_EQ(std::memcmp(Get(space.get).data(), space.values.data(), sizeof space.values), 0);
  }
}

TEST_F(CieRecordTest, OtherSpacesConvertTheXYZOfTheCurrentWhite) {
  for (const SpaceOps& from : kSpaces) {
    for (const SpaceOps& to : kSpaces) {
      if (from.tag == to.tag) continue;
      SCOPED_TRACE(std::string(from.name) + " read as " + to.name);
      UseWhite(kD65);
      from.set(&record, from.values.data());
      UseWhite(kD50);
      EXPECT_EQ(Get(to.get), Convert(to.fromXYZ, Get(KaGetXYZ)));
    }
  }
}

TEST_F(CieRecordTest, LabReadAsLChGoesThroughXYZ) {
  // Lab is relative to the white, and KaGetXYZ scales by the white, so the
  // LCh read after a change of white differs from the polar form of the
  // stored triple only by the roundings of the way through XYZ.
  int differing = 0;
  for (const float a : {-60.25f, -7.5f, 0.125f, 33.0f}) {
    for (const float b : {-45.5f, -0.75f, 12.25f, 70.0f}) {
      const Triple lab = {48.0f, a, b};
      UseWhite(kD65);
      KaSetLab(&record, lab.data());
      UseWhite(kD50);
      EXPECT_EQ(Get(KaGetLab), lab);
      const Triple lch = Get(KaGetLabLCh);
      EXPECT_EQ(lch, Convert(KaXYZToLabLCh, Get(KaGetXYZ)));
      double hue = std::atan2(b, a) * 180.0 / std::numbers::pi;
      if (hue <= 0) hue += 360.0;
      const Triple polar = {lab[0], static_cast<float>(std::hypot(a, b)), static_cast<float>(hue)};
      ExpectClose(lch, polar, 1e-5, 1e-4);
      if (lch != polar) ++differing;
    }
  }
  EXPECT_GT(differing, 0);
}

TEST_F(CieRecordTest, SetterUnderAnotherWhiteKeepsTheColour) {
  UseWhite(kD50);
  for (const SpaceOps& space : kSpaces) {
    SCOPED_TRACE(space.name);
    space.set(&record, space.values.data());
    ExpectClose(Get(KaGetXYZ), Convert(space.toXYZ, space.values));
  }
}

TEST_F(CieRecordTest, xyYAlwaysReadsThroughXYZ) {
  const Triple set = {0.3f, 0.0f, 50.0f};
  KaSetxyY(&record, set.data());
  EXPECT_EQ(record.colorSpace, kKaSpacexyY);
  EXPECT_EQ(std::memcmp(record.spaceValues, set.data(), sizeof set), 0);
  EXPECT_EQ(D65XYZ(), (Triple{0.3f, 50, 0.7f}));
  const Triple read = Get(KaGetxyY);
  EXPECT_FLOAT_EQ(read[0], 0.3f / 51);
  EXPECT_FLOAT_EQ(read[1], 50.0f / 51);
  EXPECT_EQ(read[2], 50.0f);

  const Triple ordinary = {0.3127f, 0.329f, 40.0f};
  KaSetxyY(&record, ordinary.data());
  ExpectClose(Get(KaGetxyY), ordinary);
}

// The same through a real change of illuminant in an initialised context.
using CieIlluminantChangeTest = ContextTest;

TEST_F(CieIlluminantChangeTest, LabKeepsItsBitsAndLChFollowsTheContext) {
  VuDerev record;
  KaClear(&record);
  const Triple lab = {52.5f, 31.25f, -18.75f};
  KaSetLab(&record, lab.data());
  const Triple whiteD65 = {context.white[0], context.white[1], context.white[2]};
  ASSERT_TRUE(KaSelectIlluminant("D50"));
  ASSERT_NE(context.white[2], whiteD65[2]);
  Triple read{};
  KaGetLab(&record, read.data());
  EXPECT_EQ(std::memcmp(read.data(), lab.data(), sizeof lab), 0);
  Triple lch{};
  KaGetLabLCh(&record, lch.data());
  Triple xyz{};
  KaGetXYZ(&record, xyz.data());
  EXPECT_EQ(lch, Convert(KaXYZToLabLCh, xyz));
}

}  // namespace
