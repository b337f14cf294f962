// The Photoshop table separator: the file layouts, read in exact blocks; the
// interpolation, against formulas and a plain trilinear interpolation; the
// gamut bits; ownership of the tables.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "models/monitor_fixture.h"
#include "separation/colors.h"
#include "separation/photoshop_tables.h"
#include "separation/separation.h"

namespace {

namespace fs = std::filesystem;
using namespace photoshop;

// LabToSeparation made callable, and the tables' addresses visible.
class OpenPhotoshop : public KaSepPhotoshop {
 public:
  using KaSepPhotoshop::LabToSeparation;
  const uint8_t* table() const { return separationTable; }
  const uint8_t* gamut() const { return gamutTable; }

  KaSeparationColor4 Separate(float L, float a, float b, uint8_t* inGamut = nullptr) {
    const KaLabColor lab = {L, a, b};
    KaSeparationColor4 inks;
    uint8_t answer;
    LabToSeparation(&lab, &inks, inGamut != nullptr ? inGamut : &answer);
    return inks;
  }
};

// The grid's 0..256 scale of one Lab value, as the table is addressed.
int Scaled(float value, bool lightness) {
  int v = static_cast<int>(value);
  if (lightness) {
    v = v < 0 ? 0 : v > 100 ? 100 : v;
    return v == 100 ? 256 : 255 * v / 100;
  }
  v = v < -128 ? -128 : v > 127 ? 127 : v;
  return v + 128 == 255 ? 256 : v + 128;
}

double InkOf(double value) { return (255 - std::floor(value + 0.5)) / 255.0; }

// Trilinear interpolation written plainly: lerps along b, then a, then L.
double Trilinear(const std::string& table, int sL, int sA, int sB, int k) {
  auto node = [&](int l, int a, int b) {
    l = std::min(l, 32);
    a = std::min(a, 32);
    b = std::min(b, 32);
    return static_cast<double>(static_cast<uint8_t>(table[4 * ((l * kNodes + a) * kNodes + b) + k]));
  };
  const int l = sL / 8, a = sA / 8, b = sB / 8;
  const double x = (sL - 8 * l) / 8.0, y = (sA - 8 * a) / 8.0, z = (sB - 8 * b) / 8.0;
  auto lerp = [](double p, double q, double t) { return p + (q - p) * t; };
  const double c00 = lerp(node(l, a, b), node(l, a, b + 1), z);
  const double c01 = lerp(node(l, a + 1, b), node(l, a + 1, b + 1), z);
  const double c10 = lerp(node(l + 1, a, b), node(l + 1, a, b + 1), z);
  const double c11 = lerp(node(l + 1, a + 1, b), node(l + 1, a + 1, b + 1), z);
  return lerp(lerp(c00, c01, y), lerp(c10, c11, y), x);
}

class PhotoshopTest : public DefaultMonitorTest {
 protected:
  void SetUp() override {
    DefaultMonitorTest::SetUp();
    char pattern[] = "/tmp/tintex-photoshop-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir_ = pattern;
  }
  void TearDown() override {
    fs::remove_all(dir_);
    DefaultMonitorTest::TearDown();
  }

  std::string Write(const std::string& name, const std::string& contents) const {
    const std::string path = dir_ + "/" + name;
    std::ofstream(path, std::ios::binary) << contents;
    return path;
  }

  // The separator of a file with these contents.
  void Load(OpenPhotoshop& separator, const std::string& contents) const {
    separator.IKaSepPhotoshop(Write("table.ps", contents).c_str(), 1, 2);
  }

  std::string dir_;
};

TEST_F(PhotoshopTest, BareTableInterpolatesItsLastNodeExactlyAndHasNoGamut) {
  OpenPhotoshop separator;
  Load(separator, Table(LinearNode));
  EXPECT_EQ(separator.GetForwardIsDefault(), 0);
  EXPECT_EQ(separator.GetBackwardIsDefault(), 0xFF);
  EXPECT_EQ(separator.GamutCheckAvailable(), 0);
  EXPECT_EQ(separator.GetCms(), 5);
  EXPECT_EQ(separator.gamut(), nullptr);

  const VuDerev corner = LabColor(100, 127, 127);
  float inks[4];
  separator.GetSeparation(&corner, inks);
  const float expected[4] = {static_cast<float>((255 - 7 * 32) * 0.00392156862745098),
                             static_cast<float>((255 - 7 * 32) * 0.00392156862745098),
                             static_cast<float>((255 - 7 * 32) * 0.00392156862745098),
                             static_cast<float>((255 - 6 * 32) * 0.00392156862745098)};
  for (int k = 0; k < 4; ++k) EXPECT_EQ(inks[k], expected[k]) << k;
  uint8_t inGamut = 0;
  separator.ColorInGamut(&corner, &inGamut);
  EXPECT_EQ(inGamut, 0xFF);
  separator.Separate(100, 127, 127, &inGamut);
  EXPECT_EQ(inGamut, 1);
}

// Lab values, their scaled coordinates and the interpolated inks of the
// self-describing table: truncation toward zero, clamping, L 99 giving 252
// and 255 becoming 256.
TEST_F(PhotoshopTest, TruncatesClampsAndScalesTheLabValues) {
  OpenPhotoshop separator;
  Load(separator, Table(LinearNode));
  struct Case {
    float L, a, b;
    int sL, sA, sB;
  } cases[] = {
      {50, 0, 0, 127, 128, 128},       // cell 15 with fL 7/8, a and b on nodes
      {99, 0, 0, 252, 128, 128},       // (255 × 99) div 100
      {99.99f, 0, 0, 252, 128, 128},   // truncated
      {100, 0, 0, 256, 128, 128},
      {250, 300, -300, 256, 256, 0},   // clamped
      {-5, -128.9f, 127.9f, 0, 0, 256},
      {10, -0.9f, 0.9f, 25, 128, 128},  // toward zero
      {10, -1.5f, 1.5f, 25, 127, 129},
      {33.3f, 126.99f, -127.5f, 84, 254, 1},
      {77, 127, 126, 196, 256, 254},   // 255 becomes 256
      {1, -127, -128, 2, 1, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Scaled(c.L, true), c.sL);
    EXPECT_EQ(Scaled(c.a, false), c.sA);
    EXPECT_EQ(Scaled(c.b, false), c.sB);
    const KaSeparationColor4 inks = separator.Separate(c.L, c.a, c.b);
    EXPECT_EQ(inks.c, static_cast<float>(InkOf(7.0 * c.sL / 8)) * 1.0f) << c.L;
    EXPECT_EQ(inks.m, static_cast<float>(InkOf(7.0 * c.sA / 8))) << c.a;
    EXPECT_EQ(inks.y, static_cast<float>(InkOf(7.0 * c.sB / 8))) << c.b;
    EXPECT_EQ(inks.k, static_cast<float>(InkOf((3.0 * c.sL + 2.0 * c.sA + c.sB) / 8))) << c.L << " " << c.a;
  }
  // L 50: nodes (15, 16, 16) and (16, 16, 16) weighted 1/8 and 7/8: 7·(15/8 + 16·7/8)
  // = 111.125 rounds to 111.
  EXPECT_EQ(separator.Separate(50, 0, 0).c, static_cast<float>((255 - 111) * 0.00392156862745098));
}

TEST_F(PhotoshopTest, AgreesWithAPlainTrilinearInterpolationOnNodesAndBetween) {
  OpenPhotoshop separator;
  const std::string table = Table(ScrambledNode);
  Load(separator, table);
  int checked = 0;
  auto check = [&](float L, float a, float b) {
    const KaSeparationColor4 inks = separator.Separate(L, a, b);
    const float* values = &inks.c;
    for (int k = 0; k < 4; ++k) {
      const double reference = InkOf(Trilinear(table, Scaled(L, true), Scaled(a, false), Scaled(b, false), k));
      ASSERT_EQ(values[k], static_cast<float>(reference)) << L << " " << a << " " << b << " channel " << k;
    }
    ++checked;
  };
  // Every node: the Lab values whose scaled coordinates are 8n (L′ = 8n needs
  // an L with 255·L div 100 = 8n, which exists for the nodes below: every L′
  // is reached except a few; the nodes of a and b are a = 8n − 128).
  for (int L = 0; L <= 100; ++L)
    for (int n = 0; n <= 32; ++n)
      for (int m = 0; m <= 32; m += 4) check(static_cast<float>(L), 8.0f * n - 128, 8.0f * m - 128);
  // In between: every fraction on each axis.
  for (float L = 0.5f; L < 100; L += 3.7f)
    for (float a = -127.5f; a < 128; a += 5.3f)
      for (float b = -127.5f; b < 128; b += 9.1f) check(L, a, b);
  EXPECT_GT(checked, 40000);
}

TEST_F(PhotoshopTest, InkBytesOf255AreNoInkAnd0FullInk) {
  for (const auto& [byte, ink] : {std::pair<char, float>{'\xFF', 0.0f}, {'\0', 1.0f}}) {
    OpenPhotoshop separator;
    Load(separator, std::string(KaSepPhotoshop::kTableSize, byte));
    for (const VuDerev& color : {LabColor(0, 0, 0), LabColor(37.5f, 12.25f, -80), LabColor(100, 127, -128)}) {
      float inks[4];
      separator.GetSeparation(&color, inks);
      for (float value : inks) EXPECT_EQ(value, ink);
    }
  }
}

TEST_F(PhotoshopTest, TheGamutBitOfTheCellsLowCornerAnswers) {
  // Only node (12, 20, 7) is marked.
  const int marked = (12 * kNodes + 20) * kNodes + 7;
  OpenPhotoshop separator;
  Load(separator, Header(true, false) + Table(LinearNode) + GamutPart(Gamut([&](int e) { return e == marked; })));
  EXPECT_EQ(separator.GamutCheckAvailable(), 0xFF);
  // L′ 96..103 is cell 12: L 38 gives 96, L 40 gives 102; a′ 160..167 and b′ 56..63.
  struct Case {
    float L, a, b;
    uint8_t inGamut;
  } cases[] = {
      {38, 32, -72, 1}, {40, 39, -65, 1}, {40.9f, 39.9f, -65.9f, 1},
      {41, 39, -65, 0},  // L′ 104: the next cell
      {40, 40, -65, 0}, {40, 39, -64, 0}, {37, 32, -72, 0}, {38, 31, -72, 0}, {38, 32, -73, 0},
  };
  for (const Case& c : cases) {
    const VuDerev color = LabColor(c.L, c.a, c.b);
    uint8_t answer = 0xEE;
    separator.ColorInGamut(&color, &answer);
    EXPECT_EQ(answer, c.inGamut) << c.L << " " << c.a << " " << c.b;
  }
}

TEST_F(PhotoshopTest, EachLayoutLoadsWhatItHolds) {
  const std::string table = Table(LinearNode);
  const std::string allIn = Gamut([](int) { return true; });
  struct Case {
    const char* name;
    std::string contents;
    bool table;
    bool gamut;
  } cases[] = {
      {"bare table", table, true, false},
      {"skipped block alone", SkippedBlock(), false, false},
      {"header, table, skipped block, gamut", Header(true, true) + table + SkippedBlock() + GamutPart(allIn), true,
       true},
      {"header, table, gamut", Header(true, false) + table + GamutPart(allIn), true, true},
      {"header, skipped block, gamut", Header(false, true) + SkippedBlock() + GamutPart(allIn), false, true},
      {"header and gamut only", Header(false, false) + GamutPart(allIn), false, true},
      {"gamut flag clear", Header(true, false) + table + GamutPart(allIn, 0), true, false},
      {"bytes after the gamut part", Header(true, false) + table + GamutPart(allIn) + "trailing", true, true},
      {"header alone", Header(true, false).substr(0, 2) + std::string(2, '\0'), false, false},
      // Cut one byte short of a block that is not read: the skipped block,
      // the gamut part (which then does not count as present).
      {"skipped block cut short", Header(false, true) + SkippedBlock().substr(1), false, false},
      {"gamut part cut short", Header(true, false) + table + GamutPart(allIn).substr(1), true, false},
      {"gamut after the skipped block cut short",
       Header(true, true) + table + SkippedBlock() + GamutPart(allIn).substr(1), true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OpenPhotoshop separator;
    Load(separator, c.contents);
    EXPECT_EQ(separator.table() != nullptr, c.table);
    EXPECT_EQ(separator.gamut() != nullptr, c.gamut);
    EXPECT_EQ(separator.GetCms(), 5);
    EXPECT_EQ(separator.GetForwardIsDefault(), c.table ? 0 : 0xFF);
    EXPECT_EQ(separator.GamutCheckAvailable(), c.gamut ? 0xFF : 0);
    if (c.table) {
      EXPECT_EQ(std::memcmp(separator.table(), table.data(), table.size()), 0);
    }

    const VuDerev color = LabColor(50, 20, -20);
    float inks[4], base[4];
    uint8_t inGamut = 0xEE;
    separator.GetSeparation(&color, inks);
    separator.ColorInGamut(&color, &inGamut);
    KaSeparator plain;
    plain.IKaSeparator("", 0, 0);
    plain.GetSeparation(&color, base);
    if (!c.table) {
      for (int k = 0; k < 4; ++k) EXPECT_EQ(inks[k], base[k]);
    }
    // Without a table the gamut check answers out of gamut for every colour.
    EXPECT_EQ(inGamut, c.gamut ? (c.table ? 1 : 0) : 0xFF);
  }
}

TEST_F(PhotoshopTest, AShortFileIsFileExceptionFiveAndKeepsThePathAndIntents) {
  const std::string table = Table(LinearNode);
  const std::string cases[] = {
      "",
      Header(true, false).substr(0, 3),
      Header(true, false),
      Header(true, false) + table.substr(1),
      Header(true, true) + table.substr(1),
  };
  for (const std::string& contents : cases) {
    SCOPED_TRACE(contents.size());
    OpenPhotoshop separator;
    const std::string path = Write("short.ps", contents);
    try {
      separator.IKaSepPhotoshop(path.c_str(), 3, 1);
      ADD_FAILURE() << "no exception";
    } catch (const KoFileException& exception) {
      EXPECT_EQ(exception.GetNumber(), 5);
      EXPECT_STREQ(exception.GetFileName().GetText(), path.c_str());
    }
    EXPECT_EQ(separator.table(), nullptr);
    EXPECT_EQ(separator.gamut(), nullptr);
    EXPECT_STREQ(separator.GetPath().GetText(), path.c_str());
    EXPECT_EQ(separator.GetForwardIntent(), 3);
    EXPECT_EQ(separator.GetBackwardIntent(), 1);
    EXPECT_EQ(separator.GetOutputChannels(), 4);
  }
}

// Reading a table never creates a file: a missing path cannot be opened
// (number 3) and is still missing afterwards. So is a directory.
TEST_F(PhotoshopTest, AMissingPathIsFileExceptionThreeAndIsNotCreated) {
  for (const std::string& path : {dir_ + "/missing.ps", dir_ + "/no/such/dir.ps", dir_}) {
    OpenPhotoshop separator;
    try {
      separator.IKaSepPhotoshop(path.c_str(), 0, 0);
      ADD_FAILURE() << "no exception for " << path;
    } catch (const KoFileException& exception) {
      EXPECT_EQ(exception.GetNumber(), 3) << path;
    }
    EXPECT_EQ(fs::exists(path), path == dir_) << path;
  }
}

// A file whose size changes between measuring and reading.
class ChangingFile : public KoFile {
 public:
  ChangingFile(const std::string& path, std::function<void()> change)
      : KoFile(path.c_str(), kModeRead), change_(std::move(change)) {}
  uint32_t GetSize() override {
    const uint32_t size = KoFile::GetSize();
    change_();
    return size;
  }

 private:
  std::function<void()> change_;
};

TEST_F(PhotoshopTest, AFileThatChangesAfterMeasuringIsReadOnlyAsFarAsMeasured) {
  const std::string table = Table(LinearNode);
  const std::string gamut = GamutPart(Gamut([](int) { return true; }));
  const std::string path = dir_ + "/changing.ps";
  auto append = [&](const std::string& more) {
    return [&, more] { std::ofstream(path, std::ios::binary | std::ios::app) << more; };
  };
  auto truncate = [&](uintmax_t size) { return [&, size] { fs::resize_file(path, size); }; };

  // Grown: the blocks announced are read; what lies beyond the measured size
  // is not taken for a gamut part.
  Write("changing.ps", Header(true, false));
  ChangingFile grown(path, append(table + gamut));
  KaPhotoshopTables tables = KaReadPhotoshopTables(grown);
  ASSERT_NE(tables.separation, nullptr);
  EXPECT_EQ(std::memcmp(tables.separation.get(), table.data(), table.size()), 0);
  EXPECT_EQ(tables.gamut, nullptr);

  // Shrunk inside the table, and inside the gamut part: a short read.
  for (uintmax_t size : {uintmax_t{100}, uintmax_t{4 + table.size() + 10}}) {
    Write("changing.ps", Header(true, false) + table + gamut);
    ChangingFile shrunk(path, truncate(size));
    try {
      KaReadPhotoshopTables(shrunk);
      ADD_FAILURE() << "no exception at " << size;
    } catch (const KoFileException& exception) {
      EXPECT_EQ(exception.GetNumber(), 5) << size;
    }
  }
}

TEST_F(PhotoshopTest, ASecondInitialisationKeepsOnlyWhatTheNewFileHolds) {
  OpenPhotoshop separator;
  Load(separator, Header(true, false) + Table(LinearNode) + GamutPart(Gamut([](int) { return true; })));
  ASSERT_NE(separator.table(), nullptr);
  separator.IKaSepPhotoshop(Write("gamut.ps", Header(false, false) + GamutPart(Gamut([](int) { return false; })))
                                .c_str(),
                            0, 0);
  EXPECT_EQ(separator.table(), nullptr);
  ASSERT_NE(separator.gamut(), nullptr);
  EXPECT_EQ(separator.gamut()[0], 0);
  EXPECT_THROW(separator.IKaSepPhotoshop((dir_ + "/missing.ps").c_str(), 0, 0), KoFileException);
  EXPECT_EQ(separator.gamut(), nullptr);
}

TEST_F(PhotoshopTest, CopiesOwnCopiesOfTheTables) {
  const std::string table = Table(ScrambledNode);
  auto original = std::make_unique<OpenPhotoshop>();
  Load(*original, Header(true, false) + table + GamutPart(Gamut([](int e) { return e % 3 == 0; })));

  OpenPhotoshop copy(*original);
  OpenPhotoshop assigned;
  Load(assigned, Header(false, false) + GamutPart(Gamut([](int) { return true; })));
  assigned = *original;
  OpenPhotoshop& self = assigned;
  assigned = self;
  OpenPhotoshop empty;
  OpenPhotoshop cleared(*original);
  cleared = empty;
  EXPECT_EQ(cleared.table(), nullptr);
  EXPECT_EQ(cleared.gamut(), nullptr);

  for (const OpenPhotoshop* other : {&copy, &assigned}) {
    ASSERT_NE(other->table(), nullptr);
    EXPECT_NE(other->table(), original->table());
    EXPECT_NE(other->gamut(), original->gamut());
    EXPECT_EQ(std::memcmp(other->table(), original->table(), KaSepPhotoshop::kTableSize), 0);
    EXPECT_EQ(std::memcmp(other->gamut(), original->gamut(), KaSepPhotoshop::kGamutSize), 0);
    EXPECT_STREQ(other->GetPath().GetText(), original->GetPath().GetText());
  }
  const KaSeparationColor4 before = original->Separate(41, 17, -3);
  original.reset();
  const KaSeparationColor4 after = copy.Separate(41, 17, -3);
  EXPECT_EQ(std::memcmp(&before, &after, sizeof before), 0);
}

TEST_F(PhotoshopTest, WithoutATableItSeparatesAsItsBase) {
  OpenPhotoshop separator;
  const KaSeparationColor4 inks = separator.Separate(50, 10, 10);
  uint8_t inGamut = 0xEE;
  separator.Separate(50, 10, 10, &inGamut);
  EXPECT_EQ(inks.c, 0.0f);
  EXPECT_EQ(inks.k, 0.0f);
  EXPECT_EQ(inGamut, 0);
  EXPECT_EQ(KaSepPhotoshop::IsProfile("anything.ps"), 0);
  EXPECT_EQ(KaSepPhotoshop::IsProfile(nullptr), 0);
}

}  // namespace
