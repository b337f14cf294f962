/*
 * Checks how the library behaves when a host loads it with different files around it: preferences
 * in VUDEREV.INI, illuminant spectra in .CSI files, and the colour matching module present or
 * absent. Each test gives host::Run the files to lay out and a body, and the body calls exported
 * functions looked up by name. Results are read through the query functions, from the context that
 * KaGetContext returns, or from the captured messages. The last test also changes a preference,
 * then unloads and reloads the library to see what was saved.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include "host/data_texts.h"
#include "host/host_checks.h"
#include "host/host_harness.h"
#include "tintex/tintex.h"

namespace {

// Common start of the message shown when loading fails; the cause follows it.
constexpr char kLoadFailure[] = "Tintex: the library could not be initialised: ";

using host::Ini;

// A CIEI text with the samples 1 to count.
std::string Ciei(const std::string& name, int count, const std::string& before = "") {
  // The text in before is placed ahead of the format's magic, which lets a test check what the
  // reader skips.
  return host::Ciei(name, host::Ramp(count), before);
}

struct Api {
  explicit Api(host::Library& library)
      : getContext(library.Find<KaContext*()>("KaGetContext")),
        initFromPrefs(library.Find<uint8_t()>("KaInitFromPrefs")),
        queryIlluminants(library.Find<uint16_t()>("KaQueryIlluminants")),
        queryIlluminant(library.Find<uint8_t(uint16_t, char*, char*)>("KaQueryIlluminant")),
        setIlluminantTag(library.Find<uint8_t(const char*)>("KaSetIlluminantTag")),
        getIlluminantTag(library.Find<void(char*)>("KaGetIlluminantTag")) {}

  std::string Tag(uint16_t index) const {
    char tag[32] = "", name[32] = "";
    return queryIlluminant(index, tag, name) ? tag : "<none>";
  }
  std::string Name(uint16_t index) const {
    char tag[32] = "", name[32] = "";
    return queryIlluminant(index, tag, name) ? name : "<none>";
  }
  std::string CurrentTag() const {
    char tag[32] = "";
    getIlluminantTag(tag);
    return tag;
  }

  KaContext* (*getContext)();
  uint8_t (*initFromPrefs)();
  uint16_t (*queryIlluminants)();
  uint8_t (*queryIlluminant)(uint16_t, char*, char*);
  uint8_t (*setIlluminantTag)(const char*);
  void (*getIlluminantTag)(char*);
};

using host::ExpectBuiltInDefaults;
using host::ExpectWhite;

TEST(HostStartUp, WithoutPreferencesFileUsesTheDefaults) {
  host::Run({}, [](host::Library& library) {
    Api api(library);
    ExpectBuiltInDefaults(library);
    const KaContext* context = api.getContext();
    ASSERT_NE(context, nullptr);
    EXPECT_EQ(context->monitorManaged, 1);
    // Colour matching is there (the module lies beside the library), but without a
    // default monitor profile no transform is built and the default monitor serves.
    EXPECT_EQ(context->buildTransforms, 0);
    // Ready does not imply a transform: the handle checked next is zero, and the default monitor's
    // white point is used.
    EXPECT_EQ(context->monitorReady, 1);
    EXPECT_EQ(context->xyzToRgbTransform, 0u);
    EXPECT_FLOAT_EQ(context->monitorWhite[0], 95.05f);
    // Loading has already read the preferences, so this also shows that initialising a second time
    // succeeds.
    EXPECT_EQ(api.initFromPrefs(), 1);
    EXPECT_EQ(library.Messages(), "");
  });
}

TEST(HostStartUp, IlluminantPreference) {
  // A value that matches no tag exactly falls back to D65 and is not an error: KaInitFromPrefs
  // still answers 1 for "Tungsten" and "d50".
  struct Case {
    const char* value;
    const char* tag;
    float x, z;
  };
  const Case cases[] = {
      {"D50", "D50", 96.422f, 82.521f},
      {"  D50  ", "D50", 96.422f, 82.521f},  // blanks around a value are not part of it
      {"Tungsten", "D65", 95.02414f, 108.73967f},
      {"d50", "D65", 95.02414f, 108.73967f},  // tags are case-sensitive
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    host::Run({{"VUDEREV.INI", Ini(std::string("illuminant=") + c.value + "\n")}}, [&](host::Library& library) {
      Api api(library);
      EXPECT_EQ(api.CurrentTag(), c.tag);
      ExpectWhite(api.getContext(), c.x, 100.0f, c.z);
      EXPECT_EQ(api.initFromPrefs(), 1);
    });
  }
}

TEST(HostStartUp, DeltaESpacePreference) {
  // Only the exact spellings "Luv" and "CMC" select 9 and 3. Everything else here, including a
  // wrong case and an empty value, gives 7, the code for Lab.
  const std::pair<const char*, int> cases[] = {{"Luv", 9}, {"CMC", 3}, {"Lab", 7}, {"luv", 7}, {"cmc", 7}, {"", 7}};
  for (const auto& [value, code] : cases) {
    SCOPED_TRACE(value);
    // The explicit code = code copy is needed because C++17 does not let a lambda capture a
    // structured binding by name.
    host::Run({{"VUDEREV.INI", Ini(std::string("deltaespace=") + value + "\n")}}, [&, code = code](host::Library& library) {
      EXPECT_EQ(Api(library).getContext()->deltaESpace, code);
    });
  }
}

TEST(HostStartUp, WithoutTheColourMatchingModuleTheLibraryStillLoads) {
  host::Run(
      {},
      [](host::Library& library) {
        EXPECT_EQ(library.Find<KaBool()>("KuIccAvailable")(), 0);
        const KaContext* context = library.Find<KaContext*()>("KaGetContext")();
        EXPECT_EQ(context->buildTransforms, 0);
        EXPECT_EQ(context->monitorReady, 1);  // the default monitor
        const std::string messages = library.Messages();
        // Position 0 means the output begins with the message. The next search starts at 1, so it
        // can only find a second occurrence.
        EXPECT_EQ(messages.find("Cannot locate libkucmm.so: "), 0u) << messages;
        EXPECT_EQ(messages.find("Cannot locate", 1), std::string::npos) << "shown once: " << messages;
      },
      host::ColourMatching::kMissing);
}

TEST(HostStartUp, EmptyIlluminantValueFailsTheLoad) {
  host::Run({{"VUDEREV.INI", Ini("illuminant=\n")}}, [](host::Library& library) {
    Api api(library);
    // Unlike an unknown tag, an empty value is an error, although the library still loads and its
    // functions can be called.
    EXPECT_EQ(api.initFromPrefs(), 0);
    EXPECT_EQ(library.Messages(), std::string(kLoadFailure) +
                                      "the context from the preferences: the \"illuminant\" key of the "
                                      "preferences is empty\n");
    // After the failure the context holds the built-in defaults, so a host that ignores the error
    // still has a usable state.
    ExpectBuiltInDefaults(library);
    EXPECT_EQ(api.initFromPrefs(), 0);  // while the cause remains
  });
}

TEST(HostStartUp, IlluminantFilesBesideTheLibrary) {
  host::Run({{"A.CSI", Ciei("Illuminant A", 32)}}, [](host::Library& library) {
    Api api(library);
    // Two built-ins plus the file, which is appended at index 2. Its tag is the file name without
    // the extension and its display name comes from the text inside.
    ASSERT_EQ(api.queryIlluminants(), 3);
    EXPECT_EQ(api.Tag(0), "D65");
    EXPECT_EQ(api.Name(0), "D65 - Proofing Illuminant");
    EXPECT_EQ(api.Tag(1), "D50");
    EXPECT_EQ(api.Name(1), "D50 - Proofing Illuminant");
    EXPECT_EQ(api.Tag(2), "A");
    EXPECT_EQ(api.Name(2), "Illuminant A");
    EXPECT_EQ(api.Tag(3), "<none>");
    EXPECT_EQ(api.setIlluminantTag("A"), 1);
    EXPECT_EQ(api.CurrentTag(), "A");
  });
}

TEST(HostStartUp, ThirtyOneNumbersAreSkipped) {
  host::Run({{"SHORT.CSI", Ciei("Short", 31)}}, [](host::Library& library) {
    // One sample short of the 32 used elsewhere, so the file is left out and only the two
    // built-ins remain.
    EXPECT_EQ(Api(library).queryIlluminants(), 2);
  });
}

TEST(HostStartUp, FileCannotReplaceABuiltIn) {
  // A flat spectrum under the built-in's tag: added, but never selected.
  host::Run({{"D65.CSI", Ciei("Impostor", 32)}, {"VUDEREV.INI", Ini("illuminant=D65\n")}},
            [](host::Library& library) {
              Api api(library);
              ASSERT_EQ(api.queryIlluminants(), 3);
              EXPECT_EQ(api.Tag(2), "D65");
              EXPECT_EQ(api.Name(2), "Impostor");
              // The built-in's white point shows that the tag is resolved to the earlier entry,
              // even though index 2 carries the same tag.
              ExpectWhite(api.getContext(), 95.02414f, 100.0f, 108.73967f);
            });
}

TEST(HostStartUp, CommentBeforeTheMagic) {
  // A blank line and a comment precede the magic, and the file must still be accepted.
  host::Run({{"F2.CSI", Ciei("Cool White", 32, "\n// fluorescent lamp\n")}}, [](host::Library& library) {
    Api api(library);
    ASSERT_EQ(api.queryIlluminants(), 3);
    EXPECT_EQ(api.Name(2), "Cool White");
  });
}

}  // namespace

namespace {

using host::ReadFile;

TEST(HostPreferences, DeltaESpaceChangeSurvivesAReload) {
  // Holds a comment, a capitalised key and a foreign section but no deltaespace key, so saving has
  // to add one without disturbing the rest.
  const std::string original = "; user settings\n[General]\nIlluminant=D65\n\n[other]\nkey=value\n";
  host::Run({{"VUDEREV.INI", original}}, [&](host::Library& library) {
    auto setSpace = library.Find<void(uint16_t)>("KaSetDeltaESpace");
    auto getSpace = library.Find<uint16_t()>("KaGetDeltaESpace");
    const std::string path = library.Path("VUDEREV.INI");
    ASSERT_EQ(getSpace(), 7);

    // Leaves the file byte for byte as the user wrote it.
    setSpace(7);  // no change: the file is not written
    EXPECT_EQ(ReadFile(path), original);

    setSpace(3);
    const std::string written = ReadFile(path);
    EXPECT_NE(written.find("deltaespace=CMC"), std::string::npos) << written;
    for (const char* kept : {"; user settings\n", "Illuminant=D65\n", "[other]\nkey=value\n"})
      EXPECT_NE(written.find(kept), std::string::npos) << kept;

    // From here setSpace and getSpace point into an unloaded library, so each function is looked
    // up again after every load.
    library.Unload();
    ASSERT_TRUE(library.Load());
    EXPECT_EQ(library.Find<uint16_t()>("KaGetDeltaESpace")(), 3);

    library.Find<void(uint16_t)>("KaSetDeltaESpace")(8);  // saved as "Lab", kept as 8 until the next start
    EXPECT_EQ(library.Find<uint16_t()>("KaGetDeltaESpace")(), 8);
    EXPECT_NE(ReadFile(path).find("deltaespace=Lab"), std::string::npos);
    library.Unload();
    ASSERT_TRUE(library.Load());
    // The distinct code 8 is lost on the way through the file, since "Lab" reads back as 7.
    EXPECT_EQ(library.Find<uint16_t()>("KaGetDeltaESpace")(), 7);
  });
}

}  // namespace
