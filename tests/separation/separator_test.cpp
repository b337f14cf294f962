// The separator base class: initial and initialised fields, copies and
// assignment of the path, the simple complement separation, and the
// information record.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "models/monitor_fixture.h"
#include "separation/colors.h"
#include "separation/separation.h"

namespace {

using Separator = DefaultMonitorTest;

TEST_F(Separator, StartsEmptyAndDescribesFourCMYKChannelsOnceInitialised) {
  KaSeparator separator;
  EXPECT_EQ(separator.GetOutputChannels(), 0);
  EXPECT_EQ(separator.GetOutputType(), 0u);
  EXPECT_STREQ(separator.GetPath().GetText(), "");
  EXPECT_EQ(separator.GetForwardIntent(), 0);
  EXPECT_EQ(separator.GetBackwardIntent(), 0);

  separator.IKaSeparator("table.ps", 2, 3);
  EXPECT_EQ(separator.GetCms(), 1);
  EXPECT_EQ(separator.GetForwardIsDefault(), 0xFF);
  EXPECT_EQ(separator.GetBackwardIsDefault(), 0xFF);
  EXPECT_EQ(separator.GamutCheckAvailable(), 0);
  EXPECT_EQ(separator.GetOutputChannels(), 4);
  EXPECT_EQ(separator.GetOutputType(), kKaSepTypeCMYK);
  EXPECT_STREQ(separator.GetPath().GetText(), "table.ps");
  EXPECT_EQ(separator.GetForwardIntent(), 2);
  EXPECT_EQ(separator.GetBackwardIntent(), 3);

  separator.IKaSeparator(nullptr, 0, 1);
  EXPECT_STREQ(separator.GetPath().GetText(), "");
  separator.SetForwardIntent(3);
  separator.SetBackwardIntent(-1);
  separator.SetOutputChannels(6);
  separator.SetOutputType(kKaSepTypeMCH6);
  EXPECT_EQ(separator.GetForwardIntent(), 3);
  EXPECT_EQ(separator.GetBackwardIntent(), -1);
  EXPECT_EQ(separator.GetOutputChannels(), 6);
  EXPECT_EQ(separator.GetOutputType(), kKaSepTypeMCH6);
}

// A separator whose path holds a NUL inside its text: the copy constructor
// takes the whole length, assignment stops at the NUL.
class PathWithNul : public KaSeparator {
 public:
  PathWithNul() {
    IKaSeparator("x", 1, 2);
    path.Assign("ab\0cd", 5);
  }
};

TEST_F(Separator, CopyTakesThePathsLengthAndAssignmentItsTextUpToTheNul) {
  const PathWithNul source;
  const KaSeparator copy(source);
  EXPECT_EQ(copy.GetPath().GetLength(), 5u);
  EXPECT_EQ(std::memcmp(copy.GetPath().GetText(), "ab\0cd", 6), 0);
  EXPECT_EQ(copy.GetOutputChannels(), 4);
  EXPECT_EQ(copy.GetOutputType(), kKaSepTypeCMYK);
  EXPECT_EQ(copy.GetForwardIntent(), 1);
  EXPECT_EQ(copy.GetBackwardIntent(), 2);

  KaSeparator assigned;
  EXPECT_EQ(&(assigned = source), &assigned);
  EXPECT_EQ(assigned.GetPath().GetLength(), 2u);
  EXPECT_STREQ(assigned.GetPath().GetText(), "ab");
  EXPECT_EQ(assigned.GetOutputChannels(), 4);
  EXPECT_EQ(assigned.GetBackwardIntent(), 2);

  KaSeparator& self = assigned;
  assigned = self;
  EXPECT_STREQ(assigned.GetPath().GetText(), "ab");
}

TEST_F(Separator, SeparatesAsTheSimpleComplementCMYKBothWays) {
  KaSeparator separator;
  separator.IKaSeparator("", 0, 0);
  for (const VuDerev& color : {XYZColor(41.24f, 21.26f, 1.93f), XYZColor(95.05f, 100.0f, 108.9f),
                               XYZColor(10.0f, 12.0f, 30.0f)}) {
    float xyz[3], expected[4], values[4] = {-1, -1, -1, -1};
    KaGetXYZ(&color, xyz);
    KaXYZToCMYK(expected, xyz);
    separator.GetSeparation(&color, values);
    for (int k = 0; k < 4; ++k) EXPECT_EQ(values[k], expected[k]) << k;
    EXPECT_EQ(values[3], 0.0f);

    VuDerev back;
    KaClear(&back);
    separator.SetSeparation(&back, values);
    float backXYZ[3], expectedXYZ[3];
    KaGetXYZ(&back, backXYZ);
    VuDerev reference;
    KaClear(&reference);
    KaSetXYZ(&reference, KaCMYKToXYZ(expectedXYZ, values));
    KaGetXYZ(&reference, expectedXYZ);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(backXYZ[i], expectedXYZ[i]);

    uint8_t inGamut = 0;
    separator.ColorInGamut(&color, &inGamut);
    EXPECT_EQ(inGamut, 0xFF);
  }
}

TEST_F(Separator, NullPointersMakeTheSeparationMembersDoNothing) {
  KaSeparator separator;
  separator.IKaSeparator("", 0, 0);
  const VuDerev color = XYZColor(20, 20, 20);
  VuDerev untouched = color;
  float values[4] = {7, 7, 7, 7};
  separator.GetSeparation(nullptr, values);
  separator.GetSeparation(&color, nullptr);
  separator.SetSeparation(&untouched, nullptr);
  separator.SetSeparation(nullptr, values);
  separator.ColorInGamut(&color, nullptr);
  separator.GetInfo(nullptr);
  for (float value : values) EXPECT_EQ(value, 7.0f);
  EXPECT_EQ(std::memcmp(&untouched, &color, sizeof color), 0);
}

TEST_F(Separator, InfoIsFilledOnlyForARecordOf276BytesAndAPathThatFits) {
  KaSeparator separator;
  separator.IKaSeparator("dir/table.ps", 3, -2);
  KaSepContextInfo info;
  std::memset(&info, 0xAB, sizeof info);
  info.size = 276;
  separator.GetInfo(&info);
  EXPECT_STREQ(info.path, "dir/table.ps");
  EXPECT_EQ(info.forwardIntent, 3);
  EXPECT_EQ(info.backwardIntent, -2);
  EXPECT_EQ(info.cms, 1);
  EXPECT_EQ(info.forwardIsDefault, 0xFF);
  EXPECT_EQ(info.backwardIsDefault, 0xFF);
  EXPECT_EQ(info.gamutCheckAvailable, 0);
  for (uint8_t unused : info.unused) EXPECT_EQ(unused, 0xAB);

  for (uint32_t size : {0u, 275u, 277u}) {
    KaSepContextInfo other;
    std::memset(&other, 0xCD, sizeof other);
    other.size = size;
    const KaSepContextInfo before = other;
    separator.GetInfo(&other);
    EXPECT_EQ(std::memcmp(&other, &before, sizeof other), 0) << size;
  }

  // 259 characters fit with their NUL; 260 and more are refused.
  for (size_t length : {259u, 260u, 1000u}) {
    const std::string longPath(length, 'p');
    separator.IKaSeparator(longPath.c_str(), 0, 0);
    KaSepContextInfo other;
    std::memset(&other, 0xCD, sizeof other);
    other.size = 276;
    separator.GetInfo(&other);
    if (length < 260) {
      EXPECT_EQ(std::string(other.path), longPath);
    } else {
      EXPECT_EQ(static_cast<uint8_t>(other.path[0]), 0xCD) << length;
      EXPECT_EQ(other.cms, static_cast<int16_t>(0xCDCD)) << length;
    }
  }
}

}  // namespace
