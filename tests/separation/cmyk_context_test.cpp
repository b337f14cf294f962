// The flat context interface: the kinds a context is made of, the null
// context's answers, and the derived classes' exceptions passing through.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "models/monitor_fixture.h"
#include "separation/colors.h"
#include "separation/photoshop_tables.h"
#include "separation/separation.h"

namespace {

using CMYKContext = DefaultMonitorTest;

// Builds the creation record for one kind and path. Different default intents, 1 and 2, keep the
// two directions distinguishable.
KaSepContextInfo Info(int16_t cms, const std::string& path, int16_t forward = 1, int16_t backward = 2) {
  KaSepContextInfo info;
  // Clearing comes before the fields are set. It also supplies the path's terminator, since
  // strncpy below copies at most one byte less than the field and adds no NUL to a path that long.
  std::memset(&info, 0, sizeof info);
  info.size = sizeof info;
  info.cms = cms;
  std::strncpy(info.path, path.c_str(), sizeof info.path - 1);
  info.forwardIntent = forward;
  info.backwardIntent = backward;
  return info;
}

TEST_F(CMYKContext, KindTwoMakesAPlainSeparator) {
  const KaSepContextInfo info = Info(2, "plain", 3, 1);
  void* context = KaCMYKCreateContext(&info);
  ASSERT_NE(context, nullptr);
  // The context is a KaSeparator behind a void pointer, so the methods of the class can be called
  // on it directly.
  auto* separator = static_cast<KaSeparator*>(context);
  // The kind asked for and the number reported differ here: kind 2 gives a separator whose GetCms
  // is 1.
  EXPECT_EQ(separator->GetCms(), 1);
  EXPECT_EQ(separator->GetOutputChannels(), 4);
  EXPECT_EQ(separator->GetOutputType(), kKaSepTypeCMYK);
  EXPECT_STREQ(separator->GetPath().GetText(), "plain");
  EXPECT_EQ(separator->GetForwardIntent(), 3);
  EXPECT_EQ(separator->GetBackwardIntent(), 1);

  const VuDerev color = XYZColor(30, 20, 10);
  float xyz[3], expected[4], values[4];
  KaGetXYZ(&color, xyz);
  // The expected inks come from the plain XYZ conversion, destination first, and must be matched
  // exactly, with the fourth value at zero.
  KaXYZToCMYK(expected, xyz);
  EXPECT_EQ(KaGetCMYKSeparation(context, &color, values), 0xFF);
  for (int k = 0; k < 4; ++k) EXPECT_EQ(values[k], expected[k]);
  EXPECT_EQ(values[3], 0.0f);

  VuDerev back, reference;
  KaClear(&back);
  KaClear(&reference);
  EXPECT_EQ(KaSetCMYKSeparation(context, &back, values), 0xFF);
  // The flat call and the method start from equally cleared colours and must end at the same XYZ.
  // The check that Y is above zero rules out both having done nothing.
  separator->SetSeparation(&reference, values);
  float backXYZ[3], referenceXYZ[3];
  KaGetXYZ(&back, backXYZ);
  KaGetXYZ(&reference, referenceXYZ);
  EXPECT_GT(backXYZ[1], 0.0f);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(backXYZ[i], referenceXYZ[i]);
  KaCMYKDeleteContext(context);
}

TEST_F(CMYKContext, KindFiveMakesAPhotoshopSeparatorFromItsTable) {
  // A writable array, because mkdtemp replaces the X characters in place.
  char pattern[] = "/tmp/tintex-context-XXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  const std::string path = std::string(pattern) + "/table.ps";
  // The temporary stream closes at the end of this statement, so the file is complete before the
  // context reads it.
  std::ofstream(path, std::ios::binary) << photoshop::Table([](int, int, int, int) { return 0x33; });

  const KaSepContextInfo info = Info(5, path);
  void* context = KaCMYKCreateContext(&info);
  ASSERT_NE(context, nullptr);
  // dynamic_cast cannot start from void*, so the pointer first becomes the base class again; a
  // null result would mean another class was made.
  auto* separator = dynamic_cast<KaSepPhotoshop*>(static_cast<KaSeparator*>(context));
  ASSERT_NE(separator, nullptr);
  EXPECT_EQ(separator->GetCms(), 5);
  EXPECT_EQ(separator->GetForwardIsDefault(), 0);
  const VuDerev color = XYZColor(30, 20, 10);
  float values[4];
  EXPECT_EQ(KaGetCMYKSeparation(context, &color, values), 0xFF);  // no gamut table
  // The table answers 0x33 everywhere, so the colour does not matter: 255 - 51 = 204, and 204 /
  // 255 is 0.8 in each channel.
  for (float value : values) EXPECT_EQ(value, static_cast<float>((255 - 0x33) * 0.00392156862745098));
  KaCMYKDeleteContext(context);
  std::filesystem::remove_all(pattern);
}

TEST_F(CMYKContext, OtherKindsMakeNoContext) {
  EXPECT_EQ(KaCMYKCreateContext(nullptr), nullptr);
  // Kind 4 is refused here although the path names a profile.
  for (int16_t cms : {1, 3, 4, 6, -1}) {
    const KaSepContextInfo info = Info(cms, "FOGRA39L_gamt.icc");
    EXPECT_EQ(KaCMYKCreateContext(&info), nullptr) << cms;
  }
  // Kind 0 classifies the path: empty is 1, an unknown file 0; neither makes one.
  for (const char* path : {"", "/nonexistent/table.ps"}) {
    const KaSepContextInfo info = Info(0, path);
    EXPECT_EQ(KaCMYKCreateContext(&info), nullptr) << path;
  }
  // A path filling the whole field without its NUL is read within the field.
  KaSepContextInfo full = Info(0, "");
  // Overwrites the last byte too, which Info leaves as zero, so the field holds no terminator at
  // all.
  std::memset(full.path, 'x', sizeof full.path);
  EXPECT_EQ(KaCMYKCreateContext(&full), nullptr);
  KaCMYKDeleteContext(nullptr);
}

TEST_F(CMYKContext, ANullContextAnswersTrueAndTouchesNothing) {
  VuDerev color = XYZColor(30, 20, 10);
  const VuDerev before = color;
  float values[4] = {5, 5, 5, 5};
  EXPECT_EQ(KaGetCMYKSeparation(nullptr, &color, values), 0xFF);
  EXPECT_EQ(KaSetCMYKSeparation(nullptr, &color, values), 0xFF);
  for (float value : values) EXPECT_EQ(value, 5.0f);
  EXPECT_EQ(std::memcmp(&color, &before, sizeof color), 0);

  const KaSepContextInfo info = Info(2, "");
  void* context = KaCMYKCreateContext(&info);
  // A live context given a null colour or null values also answers true and leaves the other
  // argument as it was.
  EXPECT_EQ(KaGetCMYKSeparation(context, nullptr, values), 0xFF);
  EXPECT_EQ(KaSetCMYKSeparation(context, &color, nullptr), 0xFF);
  EXPECT_EQ(std::memcmp(&color, &before, sizeof color), 0);
  KaCMYKDeleteContext(context);
}

TEST_F(CMYKContext, ATablesFileErrorPassesThrough) {
  const KaSepContextInfo info = Info(5, "/nonexistent/dir/table.ps");
  try {
    KaCMYKCreateContext(&info);
    ADD_FAILURE() << "no exception";
  } catch (const KoFileException& exception) {
    EXPECT_EQ(exception.GetNumber(), 3);
  }
  EXPECT_EQ(KaCMYKDetermineCms(nullptr), 1);
  EXPECT_EQ(KaCMYKDetermineCms(""), 1);
}

}  // namespace
