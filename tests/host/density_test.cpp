// Density filter files beside the library: read at start-up after the
// built-ins, dropped when they duplicate one, reported when malformed; and
// the registry released by KaShutdown.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "host/data_texts.h"
#include "host/host_harness.h"
#include "tintex/tintex.h"

namespace {

// A tag packs four characters with the first in the top byte: 'D' 0x44, 'F' 0x46, 'S' 0x53, 'T'
// 0x54.
constexpr uint32_t kDFST = 0x44465354u;
constexpr uint32_t kUSER = 0x55534552u;

using host::Csf;

// The lines the library showed under its own caption: the reports of the
// density set-up and of a failed start-up, not the boxes of other services.
std::string Reports(const host::Library& library) {
  std::istringstream messages(library.Messages());
  std::string reports;
  for (std::string line; std::getline(messages, line);) {
    // rfind with position 0 matches only at the start of the line. getline has removed the line
    // end, so it is put back to compare with the expected messages. A report that ran over several
    // lines would keep only those bearing the caption.
    if (line.rfind("Tintex: ", 0) == 0) reports += line + "\n";
  }
  return reports;
}

// Reaches the library through functions looked up by name, as a host would. The signatures are
// spelled out by hand in the lookups and again in the fields, and have to follow the public header
// when it changes.
struct Api {
  explicit Api(host::Library& library)
      : count(library.Find<uint16_t()>("KaDensityGetFilterCount")),
        get(library.Find<const KaDensityFilter*(uint16_t)>("KaDensityGetFilter")),
        byTag(library.Find<const KaDensityFilter*(uint32_t)>("KaDensityFindFilterByTag")),
        byName(library.Find<const KaDensityFilter*(const char*)>("KaDensityFindFilterByName")),
        tagToName(library.Find<const char*(uint32_t)>("KaDensityTagToName")),
        info(library.Find<KaBool(const KaDensityFilter*, KaDensityContextInfo*)>("KaDensityGetContextInfo")),
        add(library.Find<KaBool(const char*, int32_t)>("KaDensityAddFilter")),
        reflectance(library.Find<float(const KaDensityFilter*, const float*, uint16_t)>("KaDensityGetReflectance")),
        initFromPrefs(library.Find<uint8_t()>("KaInitFromPrefs")),
        shutdown(library.Find<void()>("KaShutdown")) {}

  std::string Name(uint16_t index) const {
    KaDensityContextInfo record{};
    // The size is filled in before the call, as in the other places here that pass this record.
    record.size = sizeof record;
    return info(get(index), &record) ? record.name : "<none>";
  }

  uint16_t (*count)();
  const KaDensityFilter* (*get)(uint16_t);
  const KaDensityFilter* (*byTag)(uint32_t);
  const KaDensityFilter* (*byName)(const char*);
  const char* (*tagToName)(uint32_t);
  KaBool (*info)(const KaDensityFilter*, KaDensityContextInfo*);
  KaBool (*add)(const char*, int32_t);
  float (*reflectance)(const KaDensityFilter*, const float*, uint16_t);
  uint8_t (*initFromPrefs)();
  void (*shutdown)();
};

TEST(HostDensity, WithoutFilesTheBuiltInsInOrder) {
  host::Run({}, [](host::Library& library) {
    Api api(library);
    ASSERT_EQ(api.count(), 4);
    EXPECT_EQ(api.Name(0), "Status T");
    EXPECT_EQ(api.Name(1), "Status M");
    EXPECT_EQ(api.Name(2), "Status E");
    EXPECT_EQ(api.Name(3), "Status A");
    EXPECT_EQ(Reports(library), "");
  });
}

TEST(HostDensity, FilterFileBesideTheLibraryFollowsTheBuiltIns) {
  // The extension matches without regard to case.
  host::Run({{"user.csf", Csf("USER", "User")}}, [](host::Library& library) {
    Api api(library);
    ASSERT_EQ(api.count(), 5);
    const KaDensityFilter* user = api.get(4);
    EXPECT_EQ(api.byTag(kUSER), user);
    EXPECT_EQ(api.byName("User"), user);
    KaDensityContextInfo record{};
    record.size = sizeof record;
    ASSERT_EQ(api.info(user, &record), 0xFF);
    EXPECT_EQ(record.channelCount, 1);
    EXPECT_STREQ(record.channelFormats[0], "#0.000");
    float blue[32];
    // Csf gives weight 1 to samples 0 to 15 and 0 to the rest. The weighted mean is therefore 16 *
    // 0.8 / 16 = 0.8; the samples of 0.1 would pull it down if they counted.
    for (int i = 0; i < 32; ++i) blue[i] = i < 16 ? 0.8f : 0.1f;
    EXPECT_FLOAT_EQ(api.reflectance(user, blue, 0), 0.8f);
    EXPECT_EQ(Reports(library), "");
  });
}

TEST(HostDensity, FilterFileCannotReplaceAStatus) {
  // The first file repeats a built-in's tag under a new name, the second a built-in's name under a
  // new tag. The count of 4 shows that either clash is enough to drop a filter.
  host::Run({{"MINE.CSF", Csf("DFST", "Mine")}, {"OTHER.CSF", Csf("OTHR", "Status M")}}, [](host::Library& library) {
    Api api(library);
    EXPECT_EQ(api.count(), 4);
    EXPECT_STREQ(api.tagToName(kDFST), "Status T");
    EXPECT_EQ(api.byName("Mine"), nullptr);
    // The same text from a host parses and is dropped too.
    const std::string text = Csf("DFST", "Mine");
    // The result tells that the text parsed, not that a filter was added: it is 0xFF while the
    // count stays at 4.
    EXPECT_EQ(api.add(text.data(), static_cast<int32_t>(text.size())), 0xFF);
    EXPECT_EQ(api.count(), 4);
    EXPECT_EQ(Reports(library), "");
  });
}

TEST(HostDensity, MalformedFilterFileIsReportedAndTheLibraryLoads) {
  // Every case breaks the text in another way and expects exactly one report. The OutOfRange text
  // has a tag of three characters where the accepted ones have four. The UnclosedString report is
  // the caption with no text after it.
  const struct {
    const char* name;
    std::string contents;
    std::string message;
  } cases[] = {
      {"NoMagic", "DNR tag \"BADF\"", "Tintex: No Magic Number found in density filter.\n"},
      {"Empty", "", "Tintex: No Magic Number found in density filter.\n"},
      {"MissingValue", "DNRS filter_items 32", "Tintex: Density Filter: Missing a required value..\n"},
      {"OutOfRange", Csf("BAD", "Bad"), "Tintex: Density filter error: value is out of range.\n"},
      {"UnclosedString", "DNRS filter_items \"32\n", "Tintex: \n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    host::Run({{"bad.CSF", c.contents}}, [&c](host::Library& library) {
      Api api(library);
      EXPECT_EQ(Reports(library), c.message);
      EXPECT_EQ(api.count(), 4);
      // The start-up went on: the context is initialised and re-initialises
      // without reading the files again.
      EXPECT_EQ(api.initFromPrefs(), 1);
      // A second reading of the bad file would have added its report again, so an unchanged text
      // shows that there was none.
      EXPECT_EQ(Reports(library), c.message);
    });
  }
}

// Walks the registry through its life: filled at start-up, emptied by shutdown, filled again by
// initialisation. The steps depend on each other, so their order matters.
TEST(HostDensity, ShutdownReleasesTheRegistryAndInitialisationBuildsItAgain) {
  host::Run({{"user.CSF", Csf("USER", "User")}}, [](host::Library& library) {
    Api api(library);
    ASSERT_EQ(api.count(), 5);
    api.shutdown();
    EXPECT_EQ(api.count(), 0);
    EXPECT_EQ(api.byTag(kDFST), nullptr);
    const std::string text = Csf("NEWF", "New");
    // With the registry released a well-formed filter is refused with 0, unlike a dropped
    // duplicate, which gives 0xFF.
    EXPECT_EQ(api.add(text.data(), static_cast<int32_t>(text.size())), 0);
    api.shutdown();  // harmless a second time
    ASSERT_EQ(api.initFromPrefs(), 1);
    // Four built-ins and the user's file, read again. The filter refused above was not kept for
    // later, or there would be six.
    EXPECT_EQ(api.count(), 5);
    EXPECT_EQ(api.byName("User"), api.get(4));
  });
}

}  // namespace
