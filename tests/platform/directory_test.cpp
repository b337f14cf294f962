/*
 * Checks the Windows-style directory search built on POSIX calls. The wildcard matcher is tested
 * alone with a table of patterns; the search tests then run it against a small temporary
 * directory. A search starts with FindFirstFile, which already delivers the first entry, continues
 * with FindNextFile until that answers false, and must end with FindClose. Failure to start gives
 * kInvalidFind and leaves nothing to close.
 */
#include <dirent.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <set>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "platform/posix/wildcard.h"
#include "platform/test_support.h"

namespace {

using namespace platform;
using platform_test::TempDir;
using platform_test::WriteText;

struct WildcardCase {
  const char* pattern;
  const char* name;
  bool matches;
};

class Wildcard : public ::testing::TestWithParam<WildcardCase> {};

TEST_P(Wildcard, MatchesLikeWindows) {
  const WildcardCase& c = GetParam();
  EXPECT_EQ(posix::MatchesWildcard(c.pattern, c.name), c.matches) << c.pattern << " vs " << c.name;
}

// The pattern *.* also matches names without a dot, such as README, and a*.* matches abc.
// Elsewhere the dot is literal, so *.CSI rejects csi. A question mark takes exactly one character:
// the two bytes of an accented letter count as one, and an empty place does not match. Case is
// ignored.
INSTANTIATE_TEST_SUITE_P(
    Cases, Wildcard,
    ::testing::Values(WildcardCase{"*", "anything.txt", true}, WildcardCase{"*", ".", true},
                      WildcardCase{"*.*", "README", true}, WildcardCase{"*.*", "a.b.c", true},
                      WildcardCase{"*.*", "..", true}, WildcardCase{"*.CSI", "a.csi", true},
                      WildcardCase{"*.csi", "A.CSI", true}, WildcardCase{"*.CSI", "a.csf", false},
                      WildcardCase{"*.CSI", "a.csi.bak", false}, WildcardCase{"*.CSI", "csi", false},
                      WildcardCase{"?.csi", "a.csi", true}, WildcardCase{"?.csi", "ab.csi", false},
                      WildcardCase{"?.csi", ".csi", false}, WildcardCase{"a?c", "a\xC3\xA9" "c", true},
                      WildcardCase{"a*b*c", "aXXbYYc", true}, WildcardCase{"a*b*c", "aXXbYY", false},
                      WildcardCase{"a*.*", "abc", true}, WildcardCase{"a*.*", "xbc", false},
                      WildcardCase{"*a", "banana", true}, WildcardCase{"**", "", true},
                      WildcardCase{"name.txt", "NAME.TXT", true}, WildcardCase{"name.txt", "name.txt2", false}));

class DirectorySearch : public ::testing::Test {
 protected:
  void SetUp() override {
    WriteText(dir_.File("a.csi"), "12345");
    WriteText(dir_.File("B.CSI"), "");
    WriteText(dir_.File("notes.txt"), "n");
    WriteText(dir_.File("README"), "r");
    // The directory carries the same extension as two of the files, so an extension pattern finds
    // it too and its attributes can be checked.
    mkdir(dir_.File("Sub.csi").c_str(), 0700);
  }

  // Every entry the search lists, by name, in the order listed.
  std::vector<FindData> Find(const std::string& name) {
    std::vector<FindData> found;
    FindData data;
    const FindHandle search = FindFirstFile(dir_.File(name).c_str(), &data);
    // No match and a failed start look the same here: an empty list.
    if (search == kInvalidFind) return found;
    // The first entry is already in data, so it is stored before the next one is asked for.
    do found.push_back(data);
    while (FindNextFile(search, &data));
    EXPECT_TRUE(FindClose(search));
    return found;
  }

  // Directory order is up to the file system, so most tests compare names as a set.
  static std::set<std::string> Names(const std::vector<FindData>& found) {
    std::set<std::string> names;
    for (const FindData& data : found) names.insert(data.fileName);
    return names;
  }

  TempDir dir_;
};

TEST_F(DirectorySearch, ExtensionPatternIgnoresCaseAndMarksDirectories) {
  const std::vector<FindData> found = Find("*.CSI");
  EXPECT_EQ(Names(found), (std::set<std::string>{"a.csi", "B.CSI", "Sub.csi"}));
  for (const FindData& data : found) {
    const std::string name = data.fileName;
    EXPECT_EQ(data.attributes, name == "Sub.csi" ? kFileAttributeDirectory : kFileAttributeNormal) << name;
    // Only a.csi has content, the five bytes of "12345". A directory reports size 0, not the size
    // the file system gives it.
    EXPECT_EQ(data.sizeLow, name == "a.csi" ? 5u : 0u) << name;
    EXPECT_EQ(data.sizeHigh, 0u);
  }
}

TEST_F(DirectorySearch, StarDotStarListsEveryNameWithDotAndDotDot) {
  EXPECT_EQ(Names(Find("*.*")),
            (std::set<std::string>{".", "..", "a.csi", "B.CSI", "notes.txt", "README", "Sub.csi"}));
}

TEST_F(DirectorySearch, EntriesComeInTheSystemsOrder) {
  std::vector<std::string> listed;
  // The same directory is read directly for comparison. Nothing changes it between the two
  // readings, so the order should agree, and no sorting is allowed in the search.
  DIR* directory = opendir(dir_.path().c_str());
  ASSERT_NE(directory, nullptr);
  while (const dirent* entry = readdir(directory)) listed.push_back(entry->d_name);
  closedir(directory);
  std::vector<std::string> found;
  for (const FindData& data : Find("*")) found.push_back(data.fileName);
  EXPECT_EQ(found, listed);
}

TEST_F(DirectorySearch, QuestionMarkAndNoMatch) {
  // Sub.csi has three characters before the dot, so a single question mark does not cover it.
  EXPECT_EQ(Names(Find("?.csi")), (std::set<std::string>{"a.csi", "B.CSI"}));
  FindData data;
  EXPECT_EQ(FindFirstFile(dir_.File("*.xyz").c_str(), &data), kInvalidFind);
  // The last error holds an errno value, not a Windows error code.
  EXPECT_EQ(GetLastError(), uint32_t{ENOENT});
}

TEST_F(DirectorySearch, MissingDirectoryAndBadArgumentsGiveInvalidFind) {
  FindData data;
  EXPECT_EQ(FindFirstFile(dir_.File("absent/*.*").c_str(), &data), kInvalidFind);
  // A regular file stands where the directory should be.
  EXPECT_EQ(FindFirstFile(dir_.File("a.csi/*").c_str(), &data), kInvalidFind);
  // Nothing follows the slash, so there is no pattern to search for.
  EXPECT_EQ(FindFirstFile((dir_.path() + "/").c_str(), &data), kInvalidFind);
  EXPECT_EQ(FindFirstFile(nullptr, &data), kInvalidFind);
  EXPECT_EQ(FindFirstFile(dir_.File("*").c_str(), nullptr), kInvalidFind);
}

TEST_F(DirectorySearch, ClosedAndUnknownSearchHandlesFail) {
  FindData data;
  const FindHandle search = FindFirstFile(dir_.File("*").c_str(), &data);
  ASSERT_NE(search, kInvalidFind);
  // A null destination fails the call but leaves the search open, so the close below still
  // succeeds.
  EXPECT_FALSE(FindNextFile(search, nullptr));
  EXPECT_TRUE(FindClose(search));
  EXPECT_FALSE(FindNextFile(search, &data));
  EXPECT_FALSE(FindClose(search));
  EXPECT_FALSE(FindNextFile(kInvalidFind, &data));
  // A number that was never handed out is refused like a closed handle.
  EXPECT_FALSE(FindClose(FindHandle{7}));
}

TEST_F(DirectorySearch, EndOfListingAnswersFalse) {
  FindData data;
  // A pattern without wildcards matches just the one name.
  const FindHandle search = FindFirstFile(dir_.File("README").c_str(), &data);
  ASSERT_NE(search, kInvalidFind);
  EXPECT_STREQ(data.fileName, "README");
  EXPECT_FALSE(FindNextFile(search, &data));
  // Asking again after the end is allowed, and the handle stays valid until it is closed.
  EXPECT_FALSE(FindNextFile(search, &data));
  EXPECT_TRUE(FindClose(search));
}

}  // namespace
