// Profile enumeration over real profiles in a real colour directory.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "directory_fixture.h"
#include "platform/platform.h"

namespace {

namespace fs = std::filesystem;

using Names = std::set<std::string>;

// Outcome of one call: size is what the call left in the caller's size variable, and names stays
// empty when ok is 0.
struct Enumerated {
  int32_t ok;
  uint32_t size;
  std::vector<std::string> names;
};

// Calls the enumeration with a buffer 16 bytes longer than the size it announces. The tail keeps
// its 0xEE fill, so a write past the announced room shows up as a changed byte. The filter is
// taken by value, so the caller's copy stays as it was.
Enumerated Enumerate(ENUMTYPE filter, uint32_t room = 4096) {
  std::vector<uint8_t> buffer(room + 16, 0xEE);
  uint32_t size = room;
  // Starts at a number no test expects, so a successful call that forgets to store the count
  // cannot pass for an empty list.
  uint32_t count = 12345;
  const int32_t ok = PvEnumColorProfiles(nullptr, &filter, buffer.data(), &size, &count);
  // Nothing is written past the caller's room.
  for (uint32_t i = room; i < buffer.size(); ++i) EXPECT_EQ(buffer[i], 0xEE) << "byte " << i;
  // The buffer is decoded only on success; after a failure the count may still be 12345 and the
  // bytes still fill.
  return {ok, size, ok ? NamesOf(buffer.data(), count) : std::vector<std::string>{}};
}

ENUMTYPE Filter(uint32_t fields) {
  ENUMTYPE filter{};
  filter.dwSize = sizeof filter;
  filter.dwVersion = ENUM_TYPE_VERSION;
  filter.dwFields = fields;
  return filter;
}

// Drops order and repeats. A test that must notice a name listed twice has to compare the vector's
// size as well.
Names AsSet(const std::vector<std::string>& names) { return {names.begin(), names.end()}; }

// The four real profiles as ".icm" and ".ICM" files, next to files that are
// not to be listed: one named ".icc", one that is no profile, folders.
class Enumeration : public DirectoryTest {
 protected:
  void SetUp() override {
    DirectoryTest::SetUp();
    Copy(kSrgbProfile, "sRGB.icm");
    Copy(kClayProfile, "Clay.ICM");
    Copy(kCmykProfile, "Cmyk.icm");
    Copy(kFograProfile, "Fogra.Icm");
    // Same bytes as sRGB.icm, so only its extension can keep it out of the list.
    Copy(kSrgbProfile, "Printer.icc");
    // This file and the empty one have the right extension, so only their content can rule them
    // out.
    WriteFile("notes.icm", "these are not the bytes of a profile\n");
    WriteFile("empty.icm", "");
    fs::create_directory(colorDir_ / "sub");
    // A valid profile with a matching name, one level down: it would appear only if the search
    // went into subfolders.
    Copy(kSrgbProfile, "sub/Inner.icm");
    UseColorDirectory();
  }
};

struct FilterCase {
  const char* name;
  ENUMTYPE filter;
  Names expected;
};

// Lets a filter be built inside the table of cases. The lambdas passed here capture nothing, which
// is what lets them convert to a plain function pointer.
ENUMTYPE With(uint32_t fields, void (*set)(ENUMTYPE&)) {
  ENUMTYPE filter = Filter(fields);
  set(filter);
  return filter;
}

// Spelled as on disk, because the comparison is case-sensitive even though the extension is
// matched in any case.
const Names kAll = {"sRGB.icm", "Clay.ICM", "Cmyk.icm", "Fogra.Icm"};

class EnumerationFilter : public Enumeration, public ::testing::WithParamInterface<FilterCase> {};

TEST_P(EnumerationFilter, ListsTheProfilesThatPassTheFilter) {
  const Enumerated result = Enumerate(GetParam().filter);
  EXPECT_EQ(result.ok, 1);
  // The size comes back as the room passed in, not as the number of bytes the names took.
  EXPECT_EQ(result.size, 4096u);
  EXPECT_EQ(AsSet(result.names), GetParam().expected);
  // The set comparison above would hide a repeated name; the count does not.
  EXPECT_EQ(result.names.size(), GetParam().expected.size());
}

// The headers: sRGB and Clay are "mntr" "RGB " "XYZ " by "argl"; the
// Ghostscript CMYK profile "prtr" "CMYK" "Lab " with creator 0; FOGRA39L
// "prtr" "CMYK" "Lab " by "argl", rendering intent 1.
INSTANTIATE_TEST_SUITE_P(
    Filters, EnumerationFilter,
    ::testing::Values(
        FilterCase{"NoField", Filter(0), kAll},
        FilterCase{"MonitorClass", With(ET_CLASS, [](ENUMTYPE& f) { f.dwClass = Signature("mntr"); }),
                   {"sRGB.icm", "Clay.ICM"}},
        FilterCase{"PrinterClass", With(ET_CLASS, [](ENUMTYPE& f) { f.dwClass = Signature("prtr"); }),
                   {"Cmyk.icm", "Fogra.Icm"}},
        FilterCase{"CmykData",
                   With(ET_DATACOLORSPACE, [](ENUMTYPE& f) { f.dwDataColorSpace = Signature("CMYK"); }),
                   {"Cmyk.icm", "Fogra.Icm"}},
        FilterCase{"XyzConnection",
                   With(ET_CONNECTIONSPACE, [](ENUMTYPE& f) { f.dwConnectionSpace = Signature("XYZ "); }),
                   {"sRGB.icm", "Clay.ICM"}},
        FilterCase{"ArgyllCreator", With(ET_CREATOR, [](ENUMTYPE& f) { f.dwCreator = Signature("argl"); }),
                   {"sRGB.icm", "Clay.ICM", "Fogra.Icm"}},
        FilterCase{"ArgyllCmm", With(ET_CMMTYPE, [](ENUMTYPE& f) { f.dwCMMType = Signature("argl"); }),
                   {"sRGB.icm", "Clay.ICM", "Fogra.Icm"}},
        FilterCase{"Intent", With(ET_RENDERINGINTENT, [](ENUMTYPE& f) { f.dwRenderingIntent = 1; }),
                   {"Fogra.Icm"}},
        FilterCase{"MicrosoftPlatform",
                   With(ET_PLATFORM, [](ENUMTYPE& f) { f.dwPlatform = Signature("MSFT"); }),
                   {"sRGB.icm", "Clay.ICM"}},
        FilterCase{"Manufacturer",
                   With(ET_MANUFACTURER, [](ENUMTYPE& f) { f.dwManufacturer = Signature("IEC "); }),
                   {"sRGB.icm"}},
        FilterCase{"PrinterWithRgbData",
                   With(ET_CLASS | ET_DATACOLORSPACE,
                        [](ENUMTYPE& f) {
                          // Each condition alone passes two profiles, but no profile meets both:
                          // the printers hold CMYK and the RGB ones are monitors. An empty list
                          // therefore shows that fields are combined with "and".
                          f.dwClass = Signature("prtr");
                          f.dwDataColorSpace = Signature("RGB ");
                        }),
                   {}},
        // Device name, media type, dithering mode, resolution and device
        // class are not looked at.
        FilterCase{"IgnoredFields",
                   With(0x1000F | 0x10000,
                        [](ENUMTYPE& f) {
                          f.pDeviceName = "no such device";
                          f.dwMediaType = 7;
                          f.dwDitheringMode = 9;
                          f.dwResolution[0] = f.dwResolution[1] = 300;
                        }),
                   kAll}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Enumeration, AFolderNamedLikeAProfileHidesNothing) {
  // Several names, because a directory is listed in no promised order and at least one folder has
  // to come before a profile.
  for (const char* folder : {"Old.icm", "a.icm", "m.icm", "z.icm", "Q.ICM"}) {
    fs::create_directory(colorDir_ / folder);
  }
  // The system lists at least one profile after a folder.
  bool folderSeen = false;
  bool profileAfterFolder = false;
  platform::FindData entry{};
  const std::string pattern = colorDir_.string() + "/*.icm";
  const platform::FindHandle search = platform::FindFirstFile(pattern.c_str(), &entry);
  ASSERT_NE(search, platform::kInvalidFind);
  do {
    if (entry.attributes & platform::kFileAttributeDirectory) {
      // Only the four real profiles count here; notes.icm and empty.icm match the pattern too but
      // would prove nothing.
      folderSeen = true;
    } else if (folderSeen && kAll.count(entry.fileName) > 0) {
      profileAfterFolder = true;
    }
  } while (platform::FindNextFile(search, &entry));
  platform::FindClose(search);
  // If every folder came last, an enumeration that stopped at the first folder would still list
  // all four and the test would show nothing.
  ASSERT_TRUE(profileAfterFolder);

  const Enumerated result = Enumerate(Filter(0));
  EXPECT_EQ(result.ok, 1);
  EXPECT_EQ(AsSet(result.names), kAll);
}

TEST_F(Enumeration, TheAttributesRejectOnlyWhenBothWordsDiffer) {
  const fs::path marked = Copy(kSrgbProfile, "Marked.icm");
  // Bytes 56 to 63 of an ICC header are the device attributes, patched here as two 32-bit words.
  PatchHeader(marked, 56, 0x11111111);
  PatchHeader(marked, 60, 0x22222222);
  struct Case {
    uint32_t first, second;
    Names expected;
  };
  // One equal word is enough to pass: 0x11111111 with 0x99 still lists Marked.icm. With 0 and 0x99
  // the four other profiles pass on their first word, while Marked.icm differs in both and drops
  // out.
  const Case cases[] = {
      {0x11111111, 0x22222222, {"Marked.icm"}},
      {0x11111111, 0x99, {"Marked.icm"}},
      {0x5, 0x22222222, {"Marked.icm"}},
      {0x5, 0x6, {}},
      {0, 0x99, kAll},
      {0, 0, kAll},
  };
  for (const Case& c : cases) {
    ENUMTYPE filter = Filter(ET_ATTRIBUTES);
    filter.dwAttributes[0] = c.first;
    filter.dwAttributes[1] = c.second;
    EXPECT_EQ(AsSet(Enumerate(filter).names), c.expected) << std::hex << c.first << " " << c.second;
  }
}

TEST_F(Enumeration, RejectsAMachineNameAndMissingArguments) {
  uint8_t buffer[64];
  uint32_t size = sizeof buffer;
  uint32_t count = 0;
  ENUMTYPE filter = Filter(0);
  // Each call spoils one argument and keeps the others usable, so a failure has a single cause.
  EXPECT_EQ(PvEnumColorProfiles("\\\\server", &filter, buffer, &size, &count), 0);
  EXPECT_EQ(PvEnumColorProfiles(nullptr, &filter, nullptr, &size, &count), 0);
  EXPECT_EQ(PvEnumColorProfiles(nullptr, &filter, buffer, nullptr, &count), 0);
  EXPECT_EQ(PvEnumColorProfiles(nullptr, &filter, buffer, &size, nullptr), 0);
  EXPECT_EQ(PvEnumColorProfiles(nullptr, nullptr, buffer, &size, &count), 0);
  // A size of zero is an error, unlike a room that is merely too small for a name, which succeeds
  // with an empty list.
  size = 0;
  EXPECT_EQ(PvEnumColorProfiles(nullptr, &filter, buffer, &size, &count), 0);
}

using EnumerationDirectory = DirectoryTest;

TEST_F(EnumerationDirectory, ANameMustLeaveOneByteOfRoom) {
  const std::string name(251, 'n');
  Copy(kClayProfile, name + ".icm");  // 255 bytes
  UseColorDirectory();
  // The name takes 256 bytes with its NUL, yet a room of 256 is refused and 257 is the first that
  // works. A name that does not fit is left out without failing the call.
  for (uint32_t room : {255u, 256u}) {
    const Enumerated result = Enumerate(Filter(0), room);
    EXPECT_EQ(result.ok, 1);
    EXPECT_TRUE(result.names.empty()) << room;
  }
  const Enumerated result = Enumerate(Filter(0), 257);
  ASSERT_EQ(result.names.size(), 1u);
  EXPECT_EQ(result.names[0], name + ".icm");
}

TEST_F(EnumerationDirectory, AMissingDirectoryListsNothing) {
  SetEnv("KU_COLOR", (dir_ / "absent").string());
  const Enumerated result = Enumerate(Filter(0));
  EXPECT_EQ(result.ok, 1);
  EXPECT_TRUE(result.names.empty());
}

TEST_F(EnumerationDirectory, ADirectoryThatCannotBeKnownFails) {
  // A path of 1,101 characters fails the call, whereas the missing directory above and the
  // 1,019-character one below succeed with nothing listed.
  SetEnv("KU_COLOR", "/" + std::string(1100, 'x'));
  EXPECT_EQ(Enumerate(Filter(0)).ok, 0);
}

TEST_F(EnumerationDirectory, AStoredWindowsPathListsNothing) {
  StoreDefaultProfile("C:\\PROFILES\\MON.ICM");
  // A real profile waits in the colour directory, so the empty list shows that the search does not
  // fall back to it once a default profile is stored.
  Copy(kSrgbProfile, "sRGB.icm");
  UseColorDirectory();
  const Enumerated result = Enumerate(Filter(0));
  EXPECT_EQ(result.ok, 1);
  EXPECT_TRUE(result.names.empty());
}

TEST_F(EnumerationDirectory, TheDefaultProfilesDirectoryIsSearched) {
  // UseColorDirectory is not called here; the directory to search comes from the stored profile's
  // path.
  StoreDefaultProfile((colorDir_ / "Clay.ICM").string());
  Copy(kClayProfile, "Clay.ICM");
  const Enumerated result = Enumerate(Filter(0));
  EXPECT_EQ(result.names, std::vector<std::string>{"Clay.ICM"});
}

// A directory of d characters holds a name of n only while the joined path
// with its NUL fits in 1,024 bytes: d + 1 + n + 1 <= 1024.
TEST_F(EnumerationDirectory, LongDirectoriesAreSearchedWithinTheirRoom) {
  fs::path deep = dir_;
  // Extends the path to exactly the given length. Each step adds a separator and up to 200
  // characters, which keeps components under the usual 255-byte limit; the 1 subtracted is that
  // separator. From 30 characters it goes 231, 432, 633, 834, then adds 1 + 182 to reach 1,017.
  const auto grow = [&deep](size_t length) {
    while (deep.string().size() < length) {
      const size_t step = std::min<size_t>(200, length - deep.string().size() - 1);
      deep /= std::string(step, 'd');
    }
    fs::create_directories(deep);
    return deep;
  };
  const fs::path at1017 = grow(1017);
  ASSERT_EQ(at1017.string().size(), 1017u);
  CopyTo(kClayProfile, at1017 / "a.icm");
  CopyTo(kClayProfile, at1017 / "bb.icm");
  SetEnv("KU_COLOR", at1017.string());
  // "a.icm" needs 1017 + 1 + 5 + 1 = 1024 bytes and just fits; "bb.icm" needs 1,025 and is left
  // out.
  EXPECT_EQ(Enumerate(Filter(0)).names, std::vector<std::string>{"a.icm"});

  // 1,018 characters: searched, but no name fits; 1,019: not searched.
  for (size_t length : {1018u, 1019u}) {
    // The letters lengthen the last folder's name instead of adding a level, since a separator
    // would use up a character itself.
    const fs::path longer = at1017.string() + std::string(length - 1017, 'e');
    fs::create_directories(longer);
    CopyTo(kClayProfile, longer / "a.icm");
    SetEnv("KU_COLOR", longer.string());
    const Enumerated result = Enumerate(Filter(0));
    EXPECT_EQ(result.ok, 1) << length;
    EXPECT_TRUE(result.names.empty()) << length;
  }
}

TEST_F(EnumerationDirectory, TenThousandFiles) {
  constexpr int kFiles = 10000;
  const fs::path original = CopyTo(kClayProfile, dir_ / "Clay.icm");
  // Hard links give 10,000 directory entries that share one file's data, so the setup writes the
  // profile only once.
  for (int i = 0; i < kFiles; ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "p%05d.icm", i);  // 10 characters
    fs::create_hard_link(original, colorDir_ / name);
  }
  UseColorDirectory();
  // Names of 11 bytes with their NUL fill 4,095 bytes of room 372 times.
  const Enumerated result = Enumerate(Filter(0));
  EXPECT_EQ(result.ok, 1);
  // One byte of the 4,096 stays free, as with the single long name: 372 names take 4,092 bytes,
  // and the 3 left cannot hold another. The call still succeeds with the list cut short.
  EXPECT_EQ(result.names.size(), 4095u / 11);
  EXPECT_EQ(AsSet(result.names).size(), result.names.size());

  // A filter that none passes reads every file.
  ENUMTYPE printers = Filter(ET_CLASS);
  // The links all lead to the Clay profile, whose class is "mntr", so the search cannot end early
  // on a full buffer.
  printers.dwClass = Signature("prtr");
  const Enumerated none = Enumerate(printers);
  EXPECT_EQ(none.ok, 1);
  EXPECT_TRUE(none.names.empty());
}

}  // namespace
