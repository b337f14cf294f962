// tintex.dll as a Windows host loads it (library.h): start-up with the data
// files a scenario needs, its entries bound by name and by ordinal, and the
// profiles and transforms of each route.
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "library.h"
#include "loader.h"
#include "tintex/tintex.h"

namespace {

// The exact layouts of the 32-bit build.
static_assert(sizeof(void*) == 4);
static_assert(sizeof(KaDensityContextInfo) == 196);
// The filters of a search record are version 2 ENUMTYPEs; <icm.h>'s own
// ENUMTYPE may be the longer version 3.
static_assert(sizeof(KuEnumTypeV2) == 84);
static_assert(sizeof(KuProfileSearchRecord) == 260);
static_assert(sizeof(KaContext) == 2804);
static_assert(sizeof(PROFILE) == 12);
static_assert(sizeof(COLOR) == 8);
static_assert(sizeof(PROFILEHEADER) == 128);

constexpr unsigned kErrorProcNotFound = 127;
constexpr unsigned kTableOrdinals = 4508;

std::string Ini(const std::string& lines) { return "[general]\n" + lines; }

std::string Ciei(const std::string& name) {
  std::string text = "CIEI\n\"" + name + "\"\n";
  for (int i = 1; i <= 32; ++i) text += std::to_string(i) + ".00\n";
  return text;
}

std::string Csf(const std::string& tag, const std::string& name) {
  std::string weights;
  for (int i = 0; i < 32; ++i) weights += i < 16 ? "1.0 " : "0.0 ";
  return "DNRS tag \"" + tag + "\" name \"" + name + "\" filter_channels \"1\" filter_items \"32\"\n"
         "channel_data \"" + weights + "\" channel_title \"B\" channel_format \"#0.000\" channel_name \"Blue\"\n";
}

void ExpectWhite(const KaContext* context, float x, float y, float z) {
  EXPECT_NEAR(context->white[0], x, 1e-3);
  EXPECT_EQ(context->white[1], y);
  EXPECT_NEAR(context->white[2], z, 1e-3);
}

// ------------------------------------------------------------------ start-up

TEST(WindowsStartUp, WithoutPreferencesFileUsesTheDefaults) {
  Library library({});
  ASSERT_TRUE(library.loaded()) << "error " << win::LastError();
  const KaContext* context = TINTEX_ENTRY(library, KaGetContext)();
  ASSERT_NE(context, nullptr);
  EXPECT_EQ(context->contextSize, 2804);
  EXPECT_STREQ(context->xyzCoeffsName, "CIE1931");
  EXPECT_STREQ(context->illuminantTag, "D65");
  ExpectWhite(context, 95.02414f, 100.0f, 108.73967f);
  EXPECT_EQ(context->deltaESpace, 7);
  EXPECT_EQ(TINTEX_ENTRY(library, KaInitFromPrefs)(), 1);
}

TEST(WindowsStartUp, PreferencesChooseTheIlluminantAndTheDeltaESpace) {
  struct Case {
    std::string ini;
    const char* illuminant;
    float x, z;
    uint16_t deltaESpace;
  };
  const Case cases[] = {
      {"illuminant=D50\n", "D50", 96.422f, 82.521f, 7},
      {"illuminant=NOSUCH\n", "D65", 95.02414f, 108.73967f, 7},
      {"deltaespace=Luv\n", "D65", 95.02414f, 108.73967f, 9},
      {"deltaespace=CMC\n", "D65", 95.02414f, 108.73967f, 3},
      {"deltaespace=luv\n", "D65", 95.02414f, 108.73967f, 7},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ini);
    Library library({{"VUDEREV.INI", Ini(c.ini)}});
    ASSERT_TRUE(library.loaded());
    const KaContext* context = TINTEX_ENTRY(library, KaGetContext)();
    EXPECT_STREQ(context->illuminantTag, c.illuminant);
    ExpectWhite(context, c.x, 100.0f, c.z);
    EXPECT_EQ(context->deltaESpace, c.deltaESpace);
  }
}

TEST(WindowsStartUp, EmptyIlluminantValueFailsTheLoad) {
  Library library({{"VUDEREV.INI", Ini("illuminant=\n")}});
  EXPECT_FALSE(library.loaded());
}

TEST(WindowsStartUp, DataFilesBesideTheLibraryAreRead) {
  Library library({{"A.CSI", Ciei("Illuminant A")}, {"user.csf", Csf("USER", "User")}});
  ASSERT_TRUE(library.loaded());
  auto query = TINTEX_ENTRY(library, KaQueryIlluminant);
  EXPECT_EQ(TINTEX_ENTRY(library, KaQueryIlluminants)(), 3);
  char tag[32] = "", name[32] = "";
  ASSERT_EQ(query(2, tag, name), 1);
  EXPECT_STREQ(tag, "A");
  EXPECT_EQ(TINTEX_ENTRY(library, KaSetIlluminantTag)("A"), 1);
  EXPECT_EQ(TINTEX_ENTRY(library, KaDensityGetFilterCount)(), 5);
  EXPECT_NE(TINTEX_ENTRY(library, KaDensityFindFilterByTag)(0x55534552u), nullptr);
}

TEST(WindowsStartUp, TheDeltaESpaceIsWrittenBackToThePreferences) {
  Library library({});
  ASSERT_TRUE(library.loaded());
  TINTEX_ENTRY(library, KaSetDeltaESpace)(9);
  std::ifstream in(library.directory() + "\\VUDEREV.INI");
  std::stringstream text;
  text << in.rdbuf();
  EXPECT_NE(text.str().find("deltaespace=Luv"), std::string::npos) << text.str();
}

// ------------------------------------------------------------------ the export table

struct Export {
  std::string name;
  unsigned ordinal;
};

// The entries of the generated module-definition file: what this build defines.
std::vector<Export> DefinedExports() {
  std::ifstream in(TINTEX_DEF_FILE);
  std::vector<Export> exports;
  for (std::string line; std::getline(in, line);) {
    const size_t at = line.find(" @");
    if (line.rfind("    ", 0) != 0 || at == std::string::npos) continue;
    std::istringstream fields(line);
    Export entry;
    fields >> entry.name;
    entry.ordinal = static_cast<unsigned>(std::stoul(line.substr(at + 2)));
    exports.push_back(entry);
  }
  return exports;
}

TEST(WindowsExports, EveryDefinedEntryBindsByNameAndByOrdinalToOneAddress) {
  Library library({});
  ASSERT_TRUE(library.loaded());
  const std::vector<Export> exports = DefinedExports();
  ASSERT_FALSE(exports.empty());
  for (const Export& entry : exports) {
    void* byName = win::Find(library.module(), entry.name);
    EXPECT_NE(byName, nullptr) << entry.name;
    EXPECT_EQ(win::FindOrdinal(library.module(), entry.ordinal), byName) << entry.name << " @" << entry.ordinal;
  }
  // Ordinal 1 is the library's entry point.
  EXPECT_EQ(win::FindOrdinal(library.module(), 1), win::Find(library.module(), "DllMain"));
}

TEST(WindowsExports, NoOrdinalOutsideTheTableIsBound) {
  Library library({});
  ASSERT_TRUE(library.loaded());
  std::set<unsigned> defined;
  for (const Export& entry : DefinedExports()) defined.insert(entry.ordinal);
  for (unsigned ordinal = 1; ordinal <= kTableOrdinals; ++ordinal) {
    if (defined.count(ordinal) == 0) {
      EXPECT_EQ(win::FindOrdinal(library.module(), ordinal), nullptr) << ordinal;
    }
  }
  for (unsigned retired : {1019u, 1020u, 4043u}) {
    EXPECT_EQ(win::FindOrdinal(library.module(), retired), nullptr) << retired;
    EXPECT_EQ(win::LastError(), kErrorProcNotFound);
  }
}

TEST(WindowsExports, TheCommonBodyAnswersFalse) {
  Library library({});
  ASSERT_TRUE(library.loaded());
  EXPECT_EQ(win::Find(library.module(), "KaListGetHeader"), win::Find(library.module(), "KaListSetHeader"));
  EXPECT_EQ(reinterpret_cast<int32_t (*)()>(win::FindOrdinal(library.module(), 1060))(), 0);
}

// ------------------------------------------------------------------ colour management

// Wine's colour directory holds an sRGB profile.
constexpr char kSystemSrgb[] = "C:\\windows\\system32\\spool\\drivers\\color\\srgb color space profile.icm";

HPROFILE OpenProfile(const Library& library, const std::string& path) {
  PROFILE location{kKuProfileFile, const_cast<char*>(path.c_str()), static_cast<uint32_t>(path.size() + 1)};
  HPROFILE profile = nullptr;
  EXPECT_EQ(TINTEX_ENTRY(library, KuIccOpenProfile)(&profile, &location, 2), 0u) << path;
  return profile;
}

// White through an RGB-to-RGB transform of one profile stays white.
void ExpectWhiteStaysWhite(const Library& library, KuTransform* transform) {
  COLOR white{};
  for (int i = 0; i < 3; ++i) KuSetColorWord(&white, i, 0xFFFF);
  ASSERT_EQ(TINTEX_ENTRY(library, KuIccMatchColors)(transform, 1, &white), 0u);
  for (int i = 0; i < 3; ++i) EXPECT_GE(KuGetColorWord(&white, i), 0xFF00) << i;
}

#ifdef TINTEX_ENGINE_ROUTE

// The prefix reports NT 4.0 to this program: the engine route with kucmm.dll.
TEST(WindowsEngineRoute, ProfilesAndTransformsGoThroughTheEngineAndKucmm) {
  Library library({});
  ASSERT_TRUE(library.loaded());
  EXPECT_EQ(TINTEX_ENTRY(library, SupportsICC20)(1), 0);
  EXPECT_EQ(TINTEX_ENTRY(library, SupportsKuCMM)(), 1);
  HPROFILE srgb = OpenProfile(library, kSystemSrgb);
  ASSERT_NE(srgb, nullptr);
  KuTransform* transform = nullptr;
  ASSERT_EQ(TINTEX_ENTRY(library, KuIccCreateTransform)(&transform, srgb, srgb, 0), 0u);
  EXPECT_GE(reinterpret_cast<uintptr_t>(transform->transform), 256u);
  ExpectWhiteStaysWhite(library, transform);
  COLOR red{};
  KuSetColorWord(&red, 0, 0xFFFF);
  uint32_t outOfGamut = 1;
  EXPECT_EQ(TINTEX_ENTRY(library, KuIccCheckColors)(transform, 1, &red, &outOfGamut), 0u);
  EXPECT_EQ(outOfGamut, 0u);
  EXPECT_EQ(TINTEX_ENTRY(library, KuIccDeleteTransform)(transform), 0u);
  EXPECT_EQ(TINTEX_ENTRY(library, KuIccCloseProfile)(srgb), 0u);
}

// The default profile of the engine route is the monitor's: start-up builds the
// monitor transforms from it, and the context's fields hold them themselves.
TEST(WindowsEngineRoute, TheContextHoldsTheMonitorTransformsThemselves) {
  const std::string key = "Software\\Vantor\\Prismo Application\\2.5\\Prismo\\Default Profile";
  ASSERT_TRUE(win::SetUserString(key, key, kSystemSrgb));
  Library library({});
  win::DeleteUserKey(key);
  ASSERT_TRUE(library.loaded());
  const KaContext* context = TINTEX_ENTRY(library, KaGetContext)();
  for (const KaContextHandle field : {context->xyzToRgbTransform, context->rgbToXyzTransform}) {
    ASSERT_NE(field, 0u);
    auto* transform = reinterpret_cast<KuTransform*>(static_cast<uintptr_t>(field));
    EXPECT_GE(reinterpret_cast<uintptr_t>(transform->transform), 256u);
    COLOR color{};
    EXPECT_EQ(TINTEX_ENTRY(library, KuIccMatchColors)(transform, 1, &color), 0u);
  }
}

TEST(WindowsEngineRoute, WithoutKucmmTheLibraryLoadsWithoutColourMatching) {
  Library library({}, false);
  ASSERT_TRUE(library.loaded());
  EXPECT_EQ(TINTEX_ENTRY(library, SupportsKuCMM)(), 0);
}

#else

// Wine's default version carries ICM 2.0: profiles and transforms go to its mscms.dll.
TEST(WindowsIcmRoute, TheColourDirectoryIsTheSystems) {
  Library library({});
  ASSERT_TRUE(library.loaded());
  EXPECT_EQ(TINTEX_ENTRY(library, SupportsICC20)(1), 1);
  char directory[260] = "";
  uint32_t size = sizeof directory;
  ASSERT_NE(TINTEX_ENTRY(library, PvGetColorDirectory)(nullptr, directory, &size), 0);
  EXPECT_STRCASEEQ(directory, "C:\\windows\\system32\\spool\\drivers\\color");
}

TEST(WindowsIcmRoute, TransformsTakeWhateverHandleMscmsGives) {
  Library library({});
  ASSERT_TRUE(library.loaded());
  ASSERT_EQ(TINTEX_ENTRY(library, SupportsICC20)(1), 1);
  HPROFILE srgb = OpenProfile(library, kSystemSrgb);
  ASSERT_NE(srgb, nullptr);
  PROFILEHEADER header{};
  ASSERT_EQ(TINTEX_ENTRY(library, KuIccGetProfileHeader)(srgb, &header), 0u);
  EXPECT_EQ(header.phDataColorSpace, 0x52474220u);  // "RGB "
  KuTransform* transform = nullptr;
  ASSERT_EQ(TINTEX_ENTRY(library, KuIccCreateTransform)(&transform, srgb, srgb, 0), 0u);
  ASSERT_NE(transform, nullptr);
  // Wine numbers its transforms from 1: a handle the engine route would refuse.
  EXPECT_NE(transform->transform, nullptr);
  EXPECT_LT(reinterpret_cast<uintptr_t>(transform->transform), 256u);
  ExpectWhiteStaysWhite(library, transform);
  // Wine's CheckColors is a stub that answers FALSE: the library's failure answer.
  COLOR red{};
  KuSetColorWord(&red, 0, 0xFFFF);
  uint32_t outOfGamut = 0;
  EXPECT_EQ(TINTEX_ENTRY(library, KuIccCheckColors)(transform, 1, &red, &outOfGamut), 2u);
  EXPECT_EQ(TINTEX_ENTRY(library, KuIccDeleteTransform)(transform), 0u);
  EXPECT_EQ(TINTEX_ENTRY(library, KuIccCloseProfile)(srgb), 0u);
}

#endif

}  // namespace
