/*
 * Checks reading and writing of INI files through GetPrivateProfileString and
 * WritePrivateProfileString. The parameterised suite writes a small file text, reads one key and
 * compares both the value and the returned length. The Ini fixture covers what needs a file on
 * disk: truncation, null arguments, byte-exact rewriting, file mode and refused writes. Its tests
 * compare the whole file text after writing, because lines that the call did not address must
 * survive unchanged.
 */
#include <dirent.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>

#include "platform/platform.h"
#include "platform/test_support.h"

namespace {

using namespace platform;
using platform_test::ReadText;
using platform_test::TempDir;
using platform_test::WriteText;

// One file text and one lookup in it. The label becomes part of the test name, so it must be
// unique and made of letters, digits or underscores.
struct ReadCase {
  const char* label;
  const char* file;
  const char* section;
  const char* key;
  const char* expected;  // "(default)" when the default comes back
};

class IniRead : public ::testing::TestWithParam<ReadCase> {};

TEST_P(IniRead, ReadsProfileStrings) {
  const ReadCase& c = GetParam();
  TempDir dir;
  const std::string path = dir.File("test.ini");
  WriteText(path, c.file);
  // Longer than the longest expected value, so truncation plays no part in these cases.
  char buffer[64];
  const uint32_t count = GetPrivateProfileString(c.section, c.key, "(default)", buffer, sizeof buffer, path.c_str());
  EXPECT_STREQ(buffer, c.expected);
  // The count leaves out the terminator: "v w" answers 3, and an empty value answers 0.
  EXPECT_EQ(count, std::string(c.expected).size());
}

// Blanks go first, then one matching pair of quotes: the value "  v " in quotes keeps its inner
// blanks, while a single quote stays as text. An unclosed header such as "[T" opens no section, so
// the k=2 below it still belongs to S. An empty value counts as found and hides the default; a
// line without an equals sign never counts as a key.
INSTANTIATE_TEST_SUITE_P(
    Cases, IniRead,
    ::testing::Values(
        ReadCase{"Plain", "[S]\nk=v\n", "S", "k", "v"},
        ReadCase{"SectionAndKeyIgnoreCase", "[Sec]\nKey=v\n", "sEC", "KEY", "v"},
        ReadCase{"BlanksTrimmed", "[S]\n  k \t=   v w \t\n", "S", "k", "v w"},
        ReadCase{"HeaderBlanksTrimmed", "  [ S ]  \nk=v\n", "S", "k", "v"},
        ReadCase{"QuotesRemoved", "[S]\nk=\"  v \"\n", "S", "k", "  v "},
        ReadCase{"UnmatchedQuoteKept", "[S]\nk=\"v\n", "S", "k", "\"v"},
        ReadCase{"LoneQuoteKept", "[S]\nk=\"\n", "S", "k", "\""},
        ReadCase{"EmptyValueIsNotTheDefault", "[S]\nk=\n", "S", "k", ""},
        ReadCase{"ValueMayHoldEquals", "[S]\nk=a=b\n", "S", "k", "a=b"},
        ReadCase{"MissingKey", "[S]\nk=v\n", "S", "other", "(default)"},
        ReadCase{"MissingSection", "[S]\nk=v\n", "T", "k", "(default)"},
        ReadCase{"KeyOfAnotherSection", "[A]\nk=1\n[B]\nj=2\n", "B", "k", "(default)"},
        ReadCase{"KeyBeforeAnySection", "k=0\n[S]\n", "S", "k", "(default)"},
        ReadCase{"Crlf", "[S]\r\nk=v\r\n", "S", "k", "v"},
        ReadCase{"NoFinalNewline", "[S]\nk=v", "S", "k", "v"},
        ReadCase{"CommentIgnored", "[S]\n;k=v\n", "S", "k", "(default)"},
        ReadCase{"LineWithoutEqualsIgnored", "[S]\nnoequals\nk=v\n", "S", "k", "v"},
        ReadCase{"LineWithoutEqualsIsNoKey", "[S]\nnoequals\n", "S", "noequals", "(default)"},
        ReadCase{"UnclosedHeaderIsNoSection", "[S]\n[T\nk=2\n", "T", "k", "(default)"},
        ReadCase{"UnclosedHeaderStaysInSection", "[S]\n[T\nk=2\n", "S", "k", "2"},
        ReadCase{"FirstOfDuplicateKeys", "[S]\nk=1\nk=2\n", "S", "k", "1"},
        ReadCase{"LaterSectionsFollow", "[A]\nx=1\n\n[B]\nk=3\n", "B", "k", "3"},
        ReadCase{"EmptyFile", "", "S", "k", "(default)"}),
    [](const auto& info) { return std::string(info.param.label); });

class Ini : public ::testing::Test {
 protected:
  // Reads through a 128-byte buffer, which holds values of up to 127 characters, and copies the
  // result into a string before the buffer goes away.
  std::string Get(const char* section, const char* key, const char* fallback = "(default)") {
    char buffer[128];
    GetPrivateProfileString(section, key, fallback, buffer, sizeof buffer, path_.c_str());
    return buffer;
  }

  // Counts names that do not start with a dot, which drops "." and ".."; the comparison adds 0 or
  // 1 for each entry.
  int EntriesInDirectory() {
    int count = 0;
    DIR* directory = opendir(dir_.path().c_str());
    while (const dirent* entry = readdir(directory)) count += entry->d_name[0] != '.';
    closedir(directory);
    return count;
  }

  // Must stay declared before path_, whose initialiser calls it; members are built in the order of
  // declaration.
  TempDir dir_;
  std::string path_ = dir_.File("VUDEREV.INI");
};

TEST_F(Ini, DefaultWhenFileMissingUnreadableOrADirectory) {
  EXPECT_EQ(Get("S", "k"), "(default)");
  // A null default reads as empty text.
  EXPECT_EQ(Get("S", "k", nullptr), "");
  char buffer[16];
  // The path names a directory, which cannot be read as a file, so the default is copied and its 4
  // characters are counted.
  EXPECT_EQ(GetPrivateProfileString("S", "k", "dflt", buffer, sizeof buffer, dir_.path().c_str()), 4u);
  EXPECT_STREQ(buffer, "dflt");
}

TEST_F(Ini, CopiesAtMostSizeMinusOneCharacters) {
  WriteText(path_, "[S]\nk=abcdef\n");
  char buffer[8] = "xxxxxxx";
  // Size 4 leaves room for three characters and the terminator: "abcdef" arrives as "abc" with
  // count 3. A default is cut in the same way, "defaults" to "def".
  EXPECT_EQ(GetPrivateProfileString("S", "k", "", buffer, 4, path_.c_str()), 3u);
  EXPECT_STREQ(buffer, "abc");
  EXPECT_EQ(GetPrivateProfileString("S", "absent", "defaults", buffer, 4, path_.c_str()), 3u);
  EXPECT_STREQ(buffer, "def");
  // A marker: with size 0 there is no room even for the terminator, so the buffer must stay
  // untouched.
  buffer[0] = 'x';
  EXPECT_EQ(GetPrivateProfileString("S", "k", "", buffer, 0, path_.c_str()), 0u);
  EXPECT_EQ(buffer[0], 'x');
  EXPECT_EQ(GetPrivateProfileString("S", "k", "", nullptr, 8, path_.c_str()), 0u);
}

TEST_F(Ini, NullNamesReadNothing) {
  WriteText(path_, "[S]\nk=v\n");
  char buffer[8] = "x";
  // A null section does not fall back to the default "d"; the buffer is emptied and the count is
  // 0.
  EXPECT_EQ(GetPrivateProfileString(nullptr, "k", "d", buffer, sizeof buffer, path_.c_str()), 0u);
  EXPECT_STREQ(buffer, "");
  EXPECT_EQ(GetPrivateProfileString("S", nullptr, "d", buffer, sizeof buffer, path_.c_str()), 0u);
  EXPECT_EQ(GetPrivateProfileString("S", "k", "d", buffer, sizeof buffer, nullptr), 0u);
}

TEST_F(Ini, WriteCreatesFileSectionAndKey) {
  ASSERT_TRUE(WritePrivateProfileString("Prefs", "Observer", "2", path_.c_str()));
  EXPECT_EQ(ReadText(path_), "[Prefs]\nObserver=2\n");
  // A new key joins the end of its existing section, and an unknown section is appended with its
  // header.
  ASSERT_TRUE(WritePrivateProfileString("Prefs", "Illuminant", "D50", path_.c_str()));
  ASSERT_TRUE(WritePrivateProfileString("Other", "x", "1", path_.c_str()));
  EXPECT_EQ(ReadText(path_), "[Prefs]\nObserver=2\nIlluminant=D50\n[Other]\nx=1\n");
  // Lookup ignores case, although the file keeps the spelling of the first write.
  EXPECT_EQ(Get("prefs", "illuminant"), "D50");
}

TEST_F(Ini, WriteReplacesInPlaceAndKeepsEveryOtherLine) {
  // Holds one of each awkward line: a comment, an indented key, a line without equals, an unclosed
  // header, a blank line and a last line without a newline.
  const std::string original =
      "; settings\n[Prefs]\n  Observer = 10 \nnoise without equals\n[Other\nIlluminant=A\n\n[More]\ny=2";
  WriteText(path_, original);
  // The match ignores case, but the line is rewritten from the arguments: "  Observer = 10 "
  // becomes "observer=2", losing its old spelling and blanks.
  ASSERT_TRUE(WritePrivateProfileString("PREFS", "observer", "2", path_.c_str()));
  EXPECT_EQ(ReadText(path_),
            "; settings\n[Prefs]\nobserver=2\nnoise without equals\n[Other\nIlluminant=A\n\n[More]\ny=2");
  // A new key goes after the section's last line, before the blank line.
  ASSERT_TRUE(WritePrivateProfileString("Prefs", "Density", "T", path_.c_str()));
  EXPECT_EQ(ReadText(path_),
            "; settings\n[Prefs]\nobserver=2\nnoise without equals\n[Other\nIlluminant=A\nDensity=T\n\n"
            "[More]\ny=2");
  // A new section follows the last line, which gets its line ending.
  ASSERT_TRUE(WritePrivateProfileString("New", "k", "v", path_.c_str()));
  EXPECT_EQ(ReadText(path_),
            "; settings\n[Prefs]\nobserver=2\nnoise without equals\n[Other\nIlluminant=A\nDensity=T\n\n"
            "[More]\ny=2\n[New]\nk=v\n");
}

TEST_F(Ini, CrlfFilesKeepCrlf) {
  WriteText(path_, "[S]\r\na=1\r\n");
  // The first write replaces a line and the second adds one; both must take the line ending that
  // the file already uses.
  ASSERT_TRUE(WritePrivateProfileString("S", "a", "2", path_.c_str()));
  ASSERT_TRUE(WritePrivateProfileString("S", "b", "3", path_.c_str()));
  EXPECT_EQ(ReadText(path_), "[S]\r\na=2\r\nb=3\r\n");
}

TEST_F(Ini, WriteReplacesTheFileAtomicallyKeepingItsMode) {
  WriteText(path_, "[S]\nk=1\n");
  // 0640 differs from the 0600 of mkstemp and from the common 0644, so a mode that was not carried
  // over to the new file would show.
  ASSERT_EQ(chmod(path_.c_str(), 0640), 0);
  struct stat before;
  ASSERT_EQ(stat(path_.c_str(), &before), 0);
  ASSERT_TRUE(WritePrivateProfileString("S", "k", "2", path_.c_str()));
  struct stat after;
  ASSERT_EQ(stat(path_.c_str(), &after), 0);
  EXPECT_NE(after.st_ino, before.st_ino);  // a new file renamed over the old one
  EXPECT_EQ(after.st_mode & 07777, 0640u);
  EXPECT_EQ(EntriesInDirectory(), 1);      // no temporary file left behind
  EXPECT_EQ(Get("S", "k"), "2");
}

TEST_F(Ini, WriteFailuresAnswerFalseAndChangeNothing) {
  WriteText(path_, "[S]\nk=1\n");
  // First a path whose parent directory does not exist, then the directory itself; neither can be
  // replaced by a file.
  EXPECT_FALSE(WritePrivateProfileString("S", "k", "2", dir_.File("absent/x.ini").c_str()));
  EXPECT_FALSE(WritePrivateProfileString("S", "k", "2", dir_.path().c_str()));
  EXPECT_FALSE(WritePrivateProfileString(nullptr, "k", "2", path_.c_str()));
  EXPECT_FALSE(WritePrivateProfileString("S", nullptr, "2", path_.c_str()));
  EXPECT_FALSE(WritePrivateProfileString("S", "k", nullptr, path_.c_str()));
  EXPECT_FALSE(WritePrivateProfileString("S", "k", "2", nullptr));
  // Texts that would read back as other lines.
  EXPECT_FALSE(WritePrivateProfileString("S", "k", "2\n[T]\nk=3", path_.c_str()));
  // The bracket would end the header early. In the next calls "k=j" would read back as key k with
  // value "j=2", ";k" as a comment, and a blank key would be trimmed to nothing.
  EXPECT_FALSE(WritePrivateProfileString("S]x", "k", "2", path_.c_str()));
  EXPECT_FALSE(WritePrivateProfileString("S", "k=j", "2", path_.c_str()));
  EXPECT_FALSE(WritePrivateProfileString("S", ";k", "2", path_.c_str()));
  EXPECT_FALSE(WritePrivateProfileString("S", " ", "2", path_.c_str()));
  // One check after all refusals: the file still has its first text, and no stray file lies beside
  // it.
  EXPECT_EQ(ReadText(path_), "[S]\nk=1\n");
  EXPECT_EQ(EntriesInDirectory(), 1);
}

}  // namespace
