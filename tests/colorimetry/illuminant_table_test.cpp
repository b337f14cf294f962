#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "colorimetry/colorimetry.h"
#include "colorimetry/context_fixture.h"
#include "colorimetry/illuminant_text.h"
#include "platform/test_hooks.h"

namespace {

// The samples first, first + 1, ... written one per line.
std::string Samples(int count, int first = 1) {
  std::string text;
  for (int i = 0; i < count; ++i) text += std::to_string(first + i) + ".00\n";
  return text;
}

// The same sample count times.
std::string Repeated(const char* sample, int count) {
  std::string text;
  for (int i = 0; i < count; ++i) text += std::string(sample) + " ";
  return text;
}

std::string Ciei(const std::string& quotedName, int samples = 32) {
  return "CIEI\n\"" + quotedName + "\"\n" + Samples(samples);
}

const std::string kLongText = "An illuminant name of forty characters!!";  // 40 characters

// The two built-in spectra as the resources write them.
constexpr float kD65[32] = {57.58f,  80.33f,  90.64f,  92.35f,  89.80f,  104.11f, 115.59f, 117.34f,
                            115.36f, 114.90f, 109.77f, 109.09f, 107.62f, 105.53f, 106.92f, 104.78f,
                            103.59f, 100.05f, 96.72f,  94.97f,  89.74f,  89.79f,  89.41f,  87.39f,
                            83.89f,  83.19f,  80.51f,  80.45f,  81.52f,  77.71f,  71.03f,  71.72f};
constexpr float kD50[32] = {31.63f, 47.78f, 56.05f, 59.32f,  60.22f,  74.25f,  86.12f, 90.29f,
                            91.74f, 94.25f, 92.83f, 95.36f,  96.57f,  97.69f,  101.31f, 101.12f,
                            101.84f, 100.01f, 98.17f, 98.10f, 94.70f, 97.36f, 99.05f, 98.66f,
                            96.53f, 98.07f, 96.38f, 98.48f,  101.92f, 98.15f, 89.38f, 91.24f};

void ExpectWhite(const KaContext& context, float x, float y, float z) {
  EXPECT_NEAR(context.white[0], x, 1e-3);
  EXPECT_EQ(context.white[1], y);
  EXPECT_NEAR(context.white[2], z, 1e-3);
}

// ---------------------------------------------------------------- the CIEI text

struct AcceptedText {
  const char* what;
  std::string text;
  const char* name;
  float first;  // the first and last samples read
  float last;
};

TEST(IlluminantTextTest, ReadsNameAndSamples) {
  const std::string numbers = Samples(32);
  const AcceptedText cases[] = {
      {"resource layout", Ciei("D65 - Proofing Illuminant"), "D65 - Proofing Illuminant", 1, 32},
      {"blank line and comment first", "\n// written by hand\r\n  CIEI \"Hand\" " + numbers, "Hand", 1, 32},
      {"comments between samples", "CIEI \"C\" 1 // one\n 2 //two\n" + Samples(30, 3), "C", 1, 32},
      {"unquoted name", "CIEI Flat2\t" + numbers, "Flat2", 1, 32},
      {"empty quoted name", "CIEI \"\" " + numbers, "", 1, 32},
      {"no blanks around the name", "CIEI\"N\"" + numbers, "N", 1, 32},
      // The name takes the digits of "1.00"; ".00" is the first sample.
      {"without a name the first number is cut into the name", "CIEI " + numbers, "1", 0, 32},
      {"other characters with the same sum", "DHEI \"x\" " + numbers, "x", 1, 32},
      {"text after the 32nd number is ignored", Ciei("T") + "33 garbage ,,, \"", "T", 1, 32},
      {"signed and fractional samples", "CIEI \"s\" -1.5 " + Samples(30, 2) + ".25", "s", -1.5f, 0.25f},
      {"long quoted name is cut", Ciei(kLongText), "An illuminant name of forty cha", 1, 32},
  };
  for (const AcceptedText& c : cases) {
    SCOPED_TRACE(c.what);
    KaIlluminantText read;
    ASSERT_TRUE(KaReadIlluminantText(c.text.c_str(), &read));
    EXPECT_STREQ(read.name, c.name);
    EXPECT_FLOAT_EQ(read.spectrum[0], c.first);
    EXPECT_FLOAT_EQ(read.spectrum[31], c.last);
  }
}

TEST(IlluminantTextTest, RejectsMalformedTexts) {
  const std::string numbers = Samples(32);
  const std::pair<const char*, std::string> cases[] = {
      {"empty", ""},
      {"blanks only", "  \n// nothing\n"},
      {"fewer than six characters", "CIE"},
      {"signature alone", "  CIEI"},
      {"wrong signature sum", "CIEJ \"x\" " + numbers},
      {"blanks before the signature are not counted in it", " CIE I\"x\" " + numbers},
      {"31 samples", Ciei("x", 31)},
      {"decimal comma", "CIEI \"x\" 1,5 " + Samples(31)},
      {"letters in a number", "CIEI \"x\" 1x " + Samples(31)},
      {"two points", "CIEI \"x\" 1.2.3 " + Samples(31)},
      {"plus sign", "CIEI \"x\" +1 " + Samples(31)},
      {"a quote after an unquoted name is not a blank", "CIEI ab\" " + numbers},
      {"missing closing quote swallows the samples", "CIEI \"x " + numbers},
      {"a comment needs three characters left", "CIEI \"x\" " + Samples(31) + "//"},
  };
  for (const auto& [what, text] : cases) {
    SCOPED_TRACE(what);
    KaIlluminantText read;
    EXPECT_FALSE(KaReadIlluminantText(text.c_str(), &read));
  }
}

// ---------------------------------------------------------------- the built-in table

using IlluminantTableTest = ContextTest;

TEST_F(IlluminantTableTest, ListsTheTwoBuiltInIlluminants) {
  ASSERT_EQ(KaQueryIlluminants(), 2);
  char tag[32];
  char name[32];
  ASSERT_EQ(KaQueryIlluminant(0, tag, name), 1);
  EXPECT_STREQ(tag, "D65");
  EXPECT_STREQ(name, "D65 - Proofing Illuminant");
  ASSERT_EQ(KaQueryIlluminant(1, tag, name), 1);
  EXPECT_STREQ(tag, "D50");
  EXPECT_STREQ(name, "D50 - Proofing Illuminant");

  // Either buffer may be left out.
  char only[32] = "";
  EXPECT_EQ(KaQueryIlluminant(0, nullptr, only), 1);
  EXPECT_STREQ(only, "D65 - Proofing Illuminant");
  EXPECT_EQ(KaQueryIlluminant(1, only, nullptr), 1);
  EXPECT_STREQ(only, "D50");

  std::strcpy(tag, "untouched");
  std::strcpy(name, "untouched");
  for (const uint16_t index : {uint16_t{2}, uint16_t{0xFFFF}}) {
    EXPECT_EQ(KaQueryIlluminant(index, tag, name), 0);
    EXPECT_STREQ(tag, "untouched");
    EXPECT_STREQ(name, "untouched");
  }
}

TEST_F(IlluminantTableTest, BuiltInSpectraAreNormalisedToTheirLargestSample) {
  const std::pair<const char*, const float*> builtIns[] = {{"D65", kD65}, {"D50", kD50}};
  for (const auto& [tag, written] : builtIns) {
    SCOPED_TRACE(tag);
    float spectrum[32];
    ASSERT_TRUE(KaFindIlluminant(tag, spectrum));
    const float largest = *std::max_element(written, written + 32);
    for (int i = 0; i < 32; ++i) EXPECT_FLOAT_EQ(spectrum[i], written[i] / largest) << i;
    EXPECT_EQ(*std::max_element(spectrum, spectrum + 32), 1.0f);
  }
}

TEST_F(IlluminantTableTest, TranslatesBetweenTagsAndNamesExactly) {
  struct Case {
    const char* key;
    bool byName;
    const char* found;  // null: not in the table
  };
  const Case cases[] = {
      {"D65", false, "D65 - Proofing Illuminant"},
      {"D50", false, "D50 - Proofing Illuminant"},
      {"d65", false, nullptr},
      {"D65 ", false, nullptr},
      {"", false, nullptr},
      {"D50 - Proofing Illuminant", true, "D50"},
      {"D65 - Proofing Illuminant", true, "D65"},
      {"d50 - proofing illuminant", true, nullptr},
      {"D50", true, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    char out[32] = "untouched";
    const KaBool answer = c.byName ? KaIlluminantNameToTag(c.key, out) : KaIlluminantTagToName(c.key, out);
    EXPECT_EQ(answer, c.found != nullptr ? 0xFF : 0);
    EXPECT_STREQ(out, c.found != nullptr ? c.found : "untouched");
  }
}

TEST_F(IlluminantTableTest, SelectingD50GivesTheExactD50White) {
  ExpectWhite(context, 95.02414f, 100.0f, 108.73967f);
  ASSERT_EQ(KaSetIlluminantTag("D50"), 1);
  EXPECT_EQ(context.white[0], 96.422f);
  EXPECT_EQ(context.white[1], 100.0f);
  EXPECT_EQ(context.white[2], 82.521f);
  char tag[32];
  KaGetIlluminantTag(tag);
  EXPECT_STREQ(tag, "D50");
  char name[32];
  EXPECT_EQ(KaGetIlluminantName(name), 0xFF);
  EXPECT_STREQ(name, "D50 - Proofing Illuminant");

  ASSERT_EQ(KaSetIlluminantTag("D65"), 1);
  ExpectWhite(context, 95.02414f, 100.0f, 108.73967f);
}

TEST_F(IlluminantTableTest, AnUnknownTagChangesNothing) {
  ASSERT_EQ(KaSetIlluminantTag("D50"), 1);
  const KaContext before = context;
  for (const char* tag : {"d50", "D65x", "A", ""}) {
    SCOPED_TRACE(tag);
    EXPECT_EQ(KaSetIlluminantTag(tag), 0);
    EXPECT_EQ(std::memcmp(&before, &context, sizeof context), 0);
  }
}

TEST_F(IlluminantTableTest, NameOfATagOutsideTheTableIsEmpty) {
  std::strcpy(context.illuminantTag, "Gone");
  char name[32] = "stale";
  EXPECT_EQ(KaGetIlluminantName(name), 0);
  EXPECT_STREQ(name, "");
}

TEST_F(IlluminantTableTest, LoadsANamedIlluminantIntoARecord) {
  // An identity monitor matrix makes the display scaling visible: the largest
  // of X, Y, Z becomes 255.
  for (int i = 0; i < 9; ++i) context.xyzToRgbMatrix[i] = i % 4 == 0 ? 1.0f : 0.0f;
  VuDerev color;
  KaClear(&color);
  float lab[3] = {50, 10, 10};
  KaSetLab(&color, lab);
  color.spectrumType = 2;
  color.deviceColor = 0x02123456u;

  ASSERT_EQ(KaLoadNamedIlluminantIntoColor("D65", &color), 1);
  EXPECT_EQ(color.colorSpace, kKaSpaceSpectrum);
  EXPECT_TRUE(KaIsSpectrumValid(&color));
  EXPECT_STREQ(color.name, "D65 - Proofing Illuminant");
  EXPECT_EQ(*std::max_element(color.spectrum, color.spectrum + 32), 1.0f);
  EXPECT_FLOAT_EQ(color.spectrum[0], kD65[0] / kD65[7]);
  float expected[3];
  KaIlluminantSpectrumToXYZ(expected, color.spectrum);
  EXPECT_EQ(std::memcmp(color.d65XYZ, expected, sizeof expected), 0);
  EXPECT_FLOAT_EQ(*std::max_element(color.d65XYZ, color.d65XYZ + 3), 255.0f);
  EXPECT_EQ(color.spectrumType, 2);
  EXPECT_EQ(color.deviceColor, 0x02123456u);

  const VuDerev before = color;
  EXPECT_EQ(KaLoadNamedIlluminantIntoColor("d65", &color), 0);
  EXPECT_EQ(std::memcmp(&before, &color, sizeof color), 0);
}

TEST_F(IlluminantTableTest, SettingCoefficientsKeepsTheTag) {
  VuDerev color;
  KaClear(&color);
  // Three times the written D50: the spectrum is normalised on the way in.
  for (int i = 0; i < 32; ++i) color.spectrum[i] = 3.0f * kD50[i];
  EXPECT_EQ(KaSetIlluminantCoeffs(&color), 0);
  EXPECT_EQ(context.white[0], 96.422f);
  EXPECT_EQ(context.white[2], 82.521f);
  EXPECT_EQ(*std::max_element(context.illuminantCoeffs, context.illuminantCoeffs + 32), 1.0f);
  char tag[32];
  KaGetIlluminantTag(tag);
  EXPECT_STREQ(tag, "D65");
  char name[32];
  EXPECT_EQ(KaGetIlluminantName(name), 0xFF);
  EXPECT_STREQ(name, "D65 - Proofing Illuminant");
}

TEST_F(IlluminantTableTest, SettingCoefficientsAnswersWhetherMonitorAdaptationChanged) {
  context.monitorManaged = 1;
  context.monitorReady = 1;
  std::memcpy(context.monitorWhite, context.white, sizeof context.white);  // the D65 white
  VuDerev color;
  KaClear(&color);
  ASSERT_TRUE(KaLoadNamedIlluminantIntoColor("D50", &color));
  EXPECT_EQ(KaSetIlluminantCoeffs(&color), 1);
  EXPECT_EQ(context.adaptToMonitorWhite, 1);
  EXPECT_EQ(KaSetIlluminantCoeffs(&color), 0);
  ASSERT_TRUE(KaLoadNamedIlluminantIntoColor("D65", &color));
  EXPECT_EQ(KaSetIlluminantCoeffs(&color), 1);
  EXPECT_EQ(context.adaptToMonitorWhite, 0);
}

TEST_F(IlluminantTableTest, CoefficientsWithoutAPositiveSampleAreRefused) {
  const KaContext before = context;
  VuDerev color;
  KaClear(&color);
  EXPECT_EQ(KaSetIlluminantCoeffs(&color), 0);  // all zero
  for (float& sample : color.spectrum) sample = -0.5f;
  EXPECT_EQ(KaSetIlluminantCoeffs(&color), 0);
  EXPECT_EQ(std::memcmp(&before, &context, sizeof context), 0);
}

TEST_F(IlluminantTableTest, GettingCoefficientsFillsOnlyTheSpectrum) {
  ASSERT_EQ(KaSetIlluminantTag("D50"), 1);
  VuDerev color;
  KaClear(&color);
  float lab[3] = {60, -5, 20};
  KaSetLab(&color, lab);
  VuDerev expected = color;
  std::memcpy(expected.spectrum, context.illuminantCoeffs, sizeof expected.spectrum);

  KaGetIlluminantCoeffs(&color);
  EXPECT_EQ(std::memcmp(&expected, &color, sizeof color), 0);
  EXPECT_EQ(color.colorSpace, kKaSpaceLab);
  EXPECT_FALSE(KaIsSpectrumValid(&color));
}

// ---------------------------------------------------------------- illuminant files

// Builds the table from a directory of files. The table is process-wide, so
// every test leaves it as the other tests expect it: built from no files.
class IlluminantFilesTest : public ContextTest {
 protected:
  void SetUp() override {
    ContextTest::SetUp();
    char pattern[] = "/tmp/tintex-illuminants-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    directory = pattern;
  }

  void TearDown() override {
    std::filesystem::remove_all(directory);
    std::filesystem::create_directory(directory);
    Reload();
    std::filesystem::remove_all(directory);
    ContextTest::TearDown();
  }

  void Write(const std::string& name, const std::string& text) {
    std::ofstream(directory / name, std::ios::binary) << text;
  }

  void Clear() {
    for (const auto& entry : std::filesystem::directory_iterator(directory)) std::filesystem::remove_all(entry);
  }

  void Reload() {
    KaFreeIlluminants();
    platform::test::SetModuleDirectory(directory.c_str());
    const bool loaded = KaLoadIlluminants();
    platform::test::SetModuleDirectory(nullptr);
    ASSERT_TRUE(loaded);
  }

  std::filesystem::path directory;
};

TEST_F(IlluminantFilesTest, AFileBecomesTheThirdEntry) {
  Write("A.CSI", Ciei("Incandescent (test)"));
  Reload();
  ASSERT_EQ(KaQueryIlluminants(), 3);
  char tag[32];
  char name[32];
  ASSERT_EQ(KaQueryIlluminant(2, tag, name), 1);
  EXPECT_STREQ(tag, "A");
  EXPECT_STREQ(name, "Incandescent (test)");
  EXPECT_EQ(KaIlluminantNameToTag("Incandescent (test)", tag), 0xFF);
  EXPECT_STREQ(tag, "A");
  EXPECT_EQ(KaIlluminantTagToName("a", name), 0);

  ASSERT_EQ(KaSetIlluminantTag("A"), 1);
  for (int i = 0; i < 32; ++i) EXPECT_FLOAT_EQ(context.illuminantCoeffs[i], (i + 1) / 32.0f) << i;
  KaGetIlluminantTag(tag);
  EXPECT_STREQ(tag, "A");
}

TEST_F(IlluminantFilesTest, AFileCannotReplaceABuiltInIlluminant) {
  Write("D65.CSI", "CIEI \"Flat\" " + Repeated("1", 32));
  Reload();
  ASSERT_EQ(KaQueryIlluminants(), 3);
  char tag[32];
  char name[32];
  ASSERT_EQ(KaQueryIlluminant(2, tag, name), 1);
  EXPECT_STREQ(tag, "D65");
  EXPECT_STREQ(name, "Flat");

  ASSERT_EQ(KaSetIlluminantTag("D50"), 1);
  ASSERT_EQ(KaSetIlluminantTag("D65"), 1);
  EXPECT_FLOAT_EQ(context.illuminantCoeffs[0], kD65[0] / kD65[7]);
  ExpectWhite(context, 95.02414f, 100.0f, 108.73967f);
  EXPECT_EQ(KaIlluminantTagToName("D65", name), 0xFF);
  EXPECT_STREQ(name, "D65 - Proofing Illuminant");
}

TEST_F(IlluminantFilesTest, UnusableFilesAreSkipped) {
  const std::pair<const char*, std::function<void()>> cases[] = {
      {"31 samples", [&] { Write("S31.CSI", Ciei("x", 31)); }},
      {"not a CIEI text", [&] { Write("T.CSI", "CIET \"x\" " + Samples(32)); }},
      {"empty file", [&] { Write("E.CSI", ""); }},
      {"text ends at a NUL", [&] { Write("N.CSI", std::string("CIEI \"x\"\0", 9) + Samples(32)); }},
      {"no positive sample", [&] { Write("Z.CSI", "CIEI \"x\" " + Repeated("-0.5", 31) + "0"); }},
      {"a directory named like a file", [&] { std::filesystem::create_directory(directory / "DIR.CSI"); }},
      {"another extension", [&] { Write("B.CSX", Ciei("x")); }},
  };
  for (const auto& [what, make] : cases) {
    SCOPED_TRACE(what);
    Clear();
    make();
    Reload();
    EXPECT_EQ(KaQueryIlluminants(), 2);
    EXPECT_EQ(KaQueryIlluminant(2, nullptr, nullptr), 0);
  }
}

TEST_F(IlluminantFilesTest, TagIsTheNameUpToTheLastPoint) {
  Write("b.csi", Ciei("lower case"));
  Write("C.D.CSI", Ciei("two points"));
  Write(".CSI", Ciei("no base name"));
  Reload();
  ASSERT_EQ(KaQueryIlluminants(), 5);
  char name[32];
  const std::pair<const char*, const char*> tags[] = {{"b", "lower case"}, {"C.D", "two points"}, {"", "no base name"}};
  for (const auto& [tag, expected] : tags) {
    SCOPED_TRACE(tag);
    ASSERT_EQ(KaIlluminantTagToName(tag, name), 0xFF);
    EXPECT_STREQ(name, expected);
  }
}

TEST_F(IlluminantFilesTest, BlankLineAndCommentBeforeTheFormatAreAccepted) {
  Write("H.CSI", "\r\n// measured 1998\r\nCIEI\r\n\"Hand made\"\r\n" + Samples(32));
  Reload();
  char name[32];
  ASSERT_EQ(KaIlluminantTagToName("H", name), 0xFF);
  EXPECT_STREQ(name, "Hand made");
}

TEST_F(IlluminantFilesTest, LongTagsAndNamesAreCutTo31Characters) {
  Write(kLongText + ".CSI", Ciei(kLongText));
  Reload();
  ASSERT_EQ(KaQueryIlluminants(), 3);
  const std::string cut = kLongText.substr(0, 31);
  char tag[32];
  char name[32];
  ASSERT_EQ(KaQueryIlluminant(2, tag, name), 1);
  EXPECT_EQ(tag, cut);
  EXPECT_EQ(name, cut);
  EXPECT_EQ(KaSetIlluminantTag(kLongText.c_str()), 0);
  ASSERT_EQ(KaSetIlluminantTag(cut.c_str()), 1);
  KaGetIlluminantTag(tag);
  EXPECT_EQ(tag, cut);
  EXPECT_EQ(KaGetIlluminantName(name), 0xFF);
  EXPECT_EQ(name, cut);
}

TEST_F(IlluminantFilesTest, TheTableGrowsPastItsFirstSixteenEntries) {
  for (int i = 0; i < 23; ++i) Write("F" + std::to_string(i) + ".CSI", Ciei("File " + std::to_string(i)));
  Reload();
  ASSERT_EQ(KaQueryIlluminants(), 25);
  for (int i = 0; i < 23; ++i) {
    char name[32];
    ASSERT_EQ(KaIlluminantTagToName(("F" + std::to_string(i)).c_str(), name), 0xFF) << i;
    EXPECT_EQ(name, "File " + std::to_string(i));
  }
  char tag[32];
  EXPECT_EQ(KaQueryIlluminant(0, tag, nullptr), 1);
  EXPECT_STREQ(tag, "D65");
  EXPECT_EQ(KaQueryIlluminant(1, tag, nullptr), 1);
  EXPECT_STREQ(tag, "D50");
}

TEST_F(IlluminantFilesTest, AReleasedTableIsEmpty) {
  KaFreeIlluminants();
  EXPECT_EQ(KaQueryIlluminants(), 0);
  char tag[32] = "untouched";
  EXPECT_EQ(KaQueryIlluminant(0, tag, nullptr), 0);
  EXPECT_STREQ(tag, "untouched");
  EXPECT_EQ(KaSetIlluminantTag("D65"), 0);
}

}  // namespace
