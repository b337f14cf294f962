#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "colorimetry/ciet.h"
#include "colorimetry/colorimetry.h"

namespace {

// A CIET text: the header, then count numbers i + 0.5, each after the separator.
std::string Table(const std::string& header, const std::string& separator, int count = 96) {
  std::string text = header;
  for (int i = 0; i < count; ++i) text += separator + std::to_string(i) + ".5";
  return text;
}

bool Read(const std::string& text, float* tables) {
  return KaReadObserverText(text.c_str(), static_cast<uint32_t>(text.size()), tables);
}

TEST(ObserverText, AcceptedForms) {
  const std::string forms[] = {
      Table("CIET\nCIE1931", "\n"),
      Table("CIET CIE1931", " "),
      Table("CIET\tX1", "\t"),
      Table("TEIC\nCIE1931", "\n"),  // only the sum of the first four codes is checked
      Table("CIET\n// observer of tests\nCIE1931 // the name\n", "\n// next\n"),
      Table("CIET\nCIE1931", "\r\n") + "\nanything after the tables",
      Table("CIET\nCIE1931", "\n") + " 1,2,3",
  };
  for (const std::string& text : forms) {
    float tables[96] = {};
    ASSERT_TRUE(Read(text, tables)) << text.substr(0, 40);
    for (int i = 0; i < 96; ++i) EXPECT_FLOAT_EQ(tables[i], i + 0.5f) << i;
  }
}

TEST(ObserverText, RejectedForms) {
  const std::string rejected[] = {
      "CIET",                               // shorter than six characters
      "CIET ",
      Table(" CIET\nCIE1931", "\n"),        // a blank before the magic
      Table("CIEU\nCIE1931", "\n"),
      Table("CIET\nCIE1931", "\n", 95),    // one number short
      Table("CIET\nCIE1931", ",", 96),     // separated by commas
      Table("CIET\nCIE1931", "\n", 40) + "\n1e3" + Table("", "\n", 55),
      Table("CIET\nCIE1931", "\n", 40) + "\n+1" + Table("", "\n", 55),
      Table("CIET\nCIE1931", "\n", 40) + "\n1.2.3" + Table("", "\n", 55),
      Table("CIET\nCIE1931", "\n", 40) + "\n2147483647" + Table("", "\n", 55),
  };
  for (const std::string& text : rejected) {
    float tables[96];
    for (float& t : tables) t = -1.0f;
    EXPECT_FALSE(Read(text, tables)) << text.substr(0, 40);
    for (float t : tables) ASSERT_EQ(t, -1.0f);
  }
}

// Only the characters before the NUL count: a table cut by a NUL is short.
TEST(ObserverText, StopsAtTheGivenLength) {
  const std::string text = Table("CIET\nCIE1931", "\n");
  float tables[96];
  EXPECT_FALSE(KaReadObserverText(text.c_str(), static_cast<uint32_t>(text.size() - 6), tables));
  std::string cut = text;
  cut[text.size() / 2] = '\0';
  EXPECT_FALSE(KaReadObserverText(cut.c_str(), static_cast<uint32_t>(std::strlen(cut.c_str())), tables));
}

// A trailing "//" with fewer than three characters left is not a comment, so it
// ends the tables like any other character that is not a number.
TEST(ObserverText, ShortTrailingSlashesAreNotAComment) {
  std::string text = Table("CIET\nCIE1931", "\n", 95) + "\n//";
  float tables[96];
  EXPECT_FALSE(Read(text, tables));
  text = Table("CIET\nCIE1931", "\n", 95) + "\n//\n7";
  EXPECT_TRUE(Read(text, tables));
  EXPECT_EQ(tables[95], 7.0f);
}

class ObserverTest : public ::testing::Test {
 protected:
  void SetUp() override { KaSetContext(&context); }
  void TearDown() override { KaSetContext(nullptr); }
  KaContext context{};
};

TEST_F(ObserverTest, LoadsTheBuiltInTables) {
  const struct {
    const char* name;
    float x0, y10, z5, zLast;
  } observers[] = {{"CIE1931", 0.0061f, 0.2080f, 1.7471f, 0.0f}, {"CIE1964", 0.0026f, 0.3391f, 1.9673f, 0.0f}};
  for (const auto& o : observers) {
    ASSERT_TRUE(KaLoadObserver(o.name)) << o.name;
    EXPECT_EQ(context.xyzCoeffs[0][0], o.x0);
    EXPECT_EQ(context.xyzCoeffs[1][10], o.y10);
    EXPECT_EQ(context.xyzCoeffs[2][5], o.z5);
    EXPECT_EQ(context.xyzCoeffs[2][31], o.zLast);
    char name[32];
    std::memset(name, 'x', sizeof name);
    KaGetXYZCoeffsName(name);
    EXPECT_STREQ(name, o.name);
  }
  EXPECT_EQ(context.xyzCoeffs[0][31], 0.0184f);
  EXPECT_EQ(context.xyzCoeffs[1][31], 0.0070f);
}

TEST_F(ObserverTest, MissingObserverChangesNothing) {
  ASSERT_TRUE(KaLoadObserver("CIE1931"));
  const KaContext before = context;
  EXPECT_FALSE(KaLoadObserver("CIE2006"));
  EXPECT_FALSE(KaLoadObserver(""));
  EXPECT_EQ(std::memcmp(&before, &context, sizeof context), 0);
}

// Loading tables rebuilds the weights with the illuminant already in the context.
TEST_F(ObserverTest, TablesRebuildTheWeights) {
  for (float& s : context.illuminantCoeffs) s = 0.5f;
  float tables[96] = {};
  tables[0] = 0.25f;       // x̄ at 390 nm
  tables[32 + 3] = 2.0f;   // ȳ at 420 nm
  tables[64 + 31] = 1.5f;  // z̄ at 700 nm
  KaSetObserverTables(tables);
  EXPECT_EQ(context.weightedCoeffs[0][0], 0.125f);
  EXPECT_EQ(context.weightedCoeffs[1][3], 1.0f);
  EXPECT_EQ(context.weightedCoeffs[2][31], 0.75f);
  EXPECT_EQ(context.normFactor, 100.0f);
  EXPECT_EQ(context.white[0], 12.5f);
  EXPECT_EQ(context.white[2], 75.0f);
}

}  // namespace
