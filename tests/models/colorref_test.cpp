/*
 * Checks how a colour record takes in RGB and COLORREF values and hands them back. A setter fills
 * the record's space code, its own triple, its XYZ and its packed device colour, and the tests
 * read these back either as fields or through Get(). An RGB record answers with its stored triple
 * and an HSV record converts its own values, while a Lab record goes through XYZ and the monitor
 * model in the context. The record is cleared before each test body.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "models/monitor.h"
#include "models/monitor_fixture.h"
#include "tintex/tintex.h"

namespace {

class RecordRGB : public DefaultMonitorTest {
 protected:
  void SetUp() override {
    DefaultMonitorTest::SetUp();
    KaClear(&color);
  }
  Rgb Get() const {
    KaRGBColor rgb;
    KaGetRGB(&color, &rgb);
    return {rgb.r, rgb.g, rgb.b};
  }
  VuDerev color;
};

TEST_F(RecordRGB, COLORREFBytesAreTwoBlueGreenRed) {
  const KaRGBColor rgb = {1, 2, 3};
  KaSetRGB(&color, &rgb);
  uint32_t ref = 0;
  VuDerevToCOLORREF(&color, &ref);
  // Red is the lowest byte: 1, 2, 3 pack as 0x01, 0x02 << 8 and 0x03 << 16, below the marker byte
  // 0x02.
  EXPECT_EQ(ref, 0x02030201u);
  EXPECT_EQ(color.deviceColor, 0x02030201u);
  VuDerevToCOLORREF(&color, nullptr);  // does nothing
}

TEST_F(RecordRGB, COLORREFToRecordIgnoresTheHighByte) {
  for (uint32_t ref : {0x00FF8040u, 0xABFF8040u}) {
    VuDEREVREFToColor(ref, &color);
    EXPECT_EQ(color.colorSpace, kKaSpaceRGB);
    // 0x40, 0x80 and 0xFF read from the low byte up give 64, 128, 255; the incoming high byte is
    // dropped and replaced by 0x02.
    EXPECT_EQ(Get(), (Rgb{64, 128, 255}));
    EXPECT_EQ(color.deviceColor, 0x02FF8040u);
  }
}

TEST_F(RecordRGB, SetRGBStoresTheTripleAndItsXYZ) {
  const KaRGBColor rgb = {200, 30, 90};
  KaSetRGB(&color, &rgb);
  EXPECT_EQ(color.colorSpace, kKaSpaceRGB);
  EXPECT_EQ(0, std::memcmp(color.spaceValues, &rgb, sizeof rgb));
  float expected[3], stored[3];
  KaRGBToXYZ(expected, &rgb);
  KaGetXYZ(&color, stored);
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(stored[i], expected[i], 1e-4);
}

TEST_F(RecordRGB, GetRGBReturnsTheStoredTripleAfterTheMonitorChanged) {
  const KaRGBColor rgb = {10, 20, 30};
  KaSetRGB(&color, &rgb);
  for (float& gamma : context.monitorGamma) gamma = 2.6f;
  // The curves are tables, so a new gamma needs this rebuild before conversions use it.
  KaBuildMonitorCurves();
  EXPECT_EQ(Get(), (Rgb{10, 20, 30}));
  // Through XYZ the same record now reads differently.
  float xyz[3];
  KaGetXYZ(&color, xyz);
  EXPECT_NE(ToRgb(xyz), (Rgb{10, 20, 30}));
}

TEST_F(RecordRGB, ComponentsAbove255AreStoredAs255) {
  const KaRGBColor above = {300, 0, 65535}, limit = {255, 0, 255};
  VuDerev reference;
  KaClear(&reference);
  KaSetRGB(&reference, &limit);
  KaSetRGB(&color, &above);
  EXPECT_EQ(Get(), (Rgb{255, 0, 255}));
  EXPECT_EQ(color.deviceColor, 0x02FF00FFu);
  // Equal XYZ bytes show that the clamped triple, not the raw 300, went into the conversion.
  EXPECT_EQ(0, std::memcmp(color.d65XYZ, reference.d65XYZ, sizeof color.d65XYZ));
}

TEST_F(RecordRGB, OtherSpacesAreConvertedFromTheirXYZ) {
  const float lab[3] = {50.0f, 20.0f, -30.0f};
  KaSetLab(&color, lab);
  float xyz[3];
  KaGetXYZ(&color, xyz);
  EXPECT_EQ(Get(), ToRgb(xyz));
}

TEST_F(RecordRGB, HSVIsConvertedWithoutXYZ) {
  // An HSV record whose XYZ is black: the RGB must come from the HSV values.
  const float hsv[3] = {128.0f / 3.0f, 128.0f, 200.0f};
  color.colorSpace = kKaSpaceHSV;
  std::memcpy(color.spaceValues, hsv, sizeof hsv);
  // Hue 128/3 on a circle of 256 is 60 degrees, yellow, so red and green equal V.
  EXPECT_EQ(Get(), (Rgb{200, 200, 100}));
}

TEST_F(RecordRGB, DeviceColorFollowsEverySetter) {
  KaCalculateDeviceRGB(&color);
  EXPECT_EQ(color.deviceColor, 0x02000000u);
  KaSetXYZ(&color, context.monitorWhite);
  EXPECT_EQ(color.deviceColor, 0x02FFFFFFu);
}

}  // namespace
