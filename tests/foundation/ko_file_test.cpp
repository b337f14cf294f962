/*
 * Runs KoFile against real files in a temporary directory. Actions that should fail are mostly
 * wrapped in a lambda, and the number of the exception they throw is compared with KoFile's error
 * constants. A KoFile starts closed, so the tests call Open before they read or move, and those
 * that need content write it first because Open creates a missing file empty. Whether handles are
 * taken and given back is measured from outside, by counting the process's descriptors in /proc,
 * which ties these tests to Linux.
 */
#include "foundation/ko_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

#include "foundation/foundation.h"
#include "temp_directory.h"

namespace {

// The number of the KoFileException an action throws; 0 when it throws none.
int16_t FileErrorOf(const std::function<void()>& action) {
  // Only KoFileException is turned into a number; any other exception passes through and fails the
  // test.
  try {
    action();
  } catch (KoFileException& exception) {
    return exception.GetNumber();
  }
  return 0;
}

size_t OpenDescriptors() {
  size_t count = 0;
  // The iteration holds a descriptor of its own, which is counted too. It is in every count alike,
  // so only differences between two counts mean anything.
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
    ++count;
  }
  return count;
}

class KoFileTest : public TempDirectory {};

TEST_F(KoFileTest, OpenCreatesAMissingFileEmpty) {
  const std::string path = Path("new.bin");
  KoFile file(path.c_str(), KoFile::kModeRead);
  file.Open();
  EXPECT_TRUE(std::filesystem::exists(path));
  EXPECT_EQ(file.GetSize(), 0u);
  char byte;
  EXPECT_EQ(FileErrorOf([&] { file.Read(&byte, 1); }), KoFile::kErrorRead);
}

TEST_F(KoFileTest, ReadOfExactlyWhatRemainsSucceedsAndOneMoreThrows) {
  WriteFile("data", "hello");
  KoFile file(KoString(Path("data").c_str()), KoFile::kModeRead);
  file.Open();
  // The zeroed buffer supplies the terminator behind the five bytes read.
  char buffer[8] = {};
  file.Read(buffer, 5);
  EXPECT_STREQ(buffer, "hello");
  // Back to the start, so that the next read asks for six bytes where five remain.
  file.Seek(0);
  try {
    file.Read(buffer, 6);
    FAIL() << "a short read must throw";
  } catch (KoFileException& exception) {
    EXPECT_EQ(exception.GetNumber(), KoFile::kErrorRead);
    EXPECT_EQ(std::string(exception.GetFileName().GetText()), Path("data"));
  }
}

TEST_F(KoFileTest, SeekSkipAndSize) {
  WriteFile("digits", "0123456789");
  KoFile file(Path("digits").c_str(), KoFile::kModeRead);
  file.Open();
  EXPECT_EQ(file.GetSize(), 10u);
  char c[3] = {};
  file.Seek(3);
  file.Read(c, 2);
  EXPECT_STREQ(c, "34");
  // The two reads and skips add up: after "34" the position is 5, the skip leads to 7, reading '7'
  // moves it to 8, and skipping -4 leads back to 4.
  file.Skip(2);
  file.Read(c, 1);
  EXPECT_EQ(c[0], '7');
  file.Skip(-4);
  file.Read(c, 1);
  EXPECT_EQ(c[0], '4');
  EXPECT_EQ(FileErrorOf([&] { file.Seek(-1); }), KoFile::kErrorPosition);
}

TEST_F(KoFileTest, CloseOfAClosedFileThrowsNotOpen) {
  KoFile file(Path("f").c_str(), KoFile::kModeRead);
  file.Open();
  file.Close();
  try {
    file.Close();
    FAIL() << "a second Close must throw";
  } catch (KoFileException& exception) {
    EXPECT_EQ(exception.GetNumber(), KoFile::kErrorNotOpen);
    // The library is registered only after the throw, which works because the text is looked up in
    // BuildMessage and not when the exception is made.
    KoRegisterLibrary(KoString("Tintex"), new KoResourceMessageSource(platform::ThisModule()));
    EXPECT_EQ(std::string(exception.BuildMessage()->GetText()),
              "The file '" + Path("f") + "' is not open.");
    KoUnregisterLibrary();
  }
}

TEST_F(KoFileTest, EveryOperationOnAClosedFileThrowsNotOpen) {
  WriteFile("f", "abc");
  KoFile file(Path("f").c_str(), KoFile::kModeRead);
  char buffer[4];
  const std::function<void()> operations[] = {[&] { file.Close(); }, [&] { file.Read(buffer, 1); },
                                              [&] { file.Seek(0); }, [&] { file.Skip(1); },
                                              [&] { file.GetSize(); }};
  for (const auto& operation : operations) {
    EXPECT_EQ(FileErrorOf(operation), KoFile::kErrorNotOpen);
  }
}

TEST_F(KoFileTest, OpenOfAnOpenFileTakesNoSecondHandle) {
  KoFile file(Path("f").c_str(), KoFile::kModeReadWrite);
  // Counted before the first Open, so that exactly one more descriptor is expected however often
  // Open is called.
  const size_t before = OpenDescriptors();
  file.Open();
  EXPECT_EQ(OpenDescriptors(), before + 1);
  file.Open();
  EXPECT_EQ(OpenDescriptors(), before + 1);
  file.Close();
  EXPECT_EQ(OpenDescriptors(), before);
}

TEST_F(KoFileTest, DestructorClosesAnOpenFile) {
  const size_t before = OpenDescriptors();
  {
    KoFile file(Path("f").c_str(), KoFile::kModeRead);
    file.Open();
    EXPECT_EQ(OpenDescriptors(), before + 1);
  }
  EXPECT_EQ(OpenDescriptors(), before);
}

TEST_F(KoFileTest, FailedOpenThrowsOpenFailedAndLeavesTheFileClosed) {
  // Open creates a missing file but not missing directories, so this path cannot be opened.
  KoFile file(Path("missing/dir/f").c_str(), KoFile::kModeRead);
  EXPECT_EQ(FileErrorOf([&] { file.Open(); }), KoFile::kErrorOpen);
  EXPECT_EQ(FileErrorOf([&] { file.Close(); }), KoFile::kErrorNotOpen);
}

TEST_F(KoFileTest, UndefinedModesDoNotOpen) {
  for (int32_t mode : {0, 5, -1}) {
    KoFile file(Path("f").c_str(), mode);
    EXPECT_EQ(FileErrorOf([&] { file.Open(); }), KoFile::kErrorOpen) << "mode " << mode;
  }
  // An undefined mode is refused before the file system is touched, so no empty file is left
  // behind.
  EXPECT_FALSE(std::filesystem::exists(Path("f")));
}

TEST_F(KoFileTest, ModesGiveTheirAccess) {
  WriteFile("f", "abc");
  const struct {
    int32_t mode;
    bool reads;
  } cases[] = {{1, true}, {2, false}, {3, true}, {4, true}};
  // Mode 2 opens without error and fails only at the read; the other three modes can read all
  // three bytes.
  for (const auto& c : cases) {
    KoFile file(Path("f").c_str(), c.mode);
    file.Open();
    char buffer[3];
    EXPECT_EQ(FileErrorOf([&] { file.Read(buffer, 3); }), c.reads ? 0 : KoFile::kErrorRead)
        << "mode " << c.mode;
  }
}

TEST_F(KoFileTest, SetNameKeepsAnOpenFileOpen) {
  WriteFile("a", "abc");
  KoFile file(Path("a").c_str(), KoFile::kModeRead);
  file.Open();
  // The new name and mode do not touch the open handle: the size is still that of "a", and "b" is
  // never created.
  file.SetName(KoString(Path("b").c_str()), KoFile::kModeReadWrite);
  EXPECT_EQ(std::string(file.GetName().GetText()), Path("b"));
  EXPECT_EQ(file.GetSize(), 3u);  // still the first file
  file.Close();
  EXPECT_FALSE(std::filesystem::exists(Path("b")));
  // The file's own name is passed back in, and it must survive being replaced by itself.
  file.SetName(file.GetName(), KoFile::kModeRead);
  EXPECT_EQ(std::string(file.GetName().GetText()), Path("b"));
}

TEST(KoFileName, NullNameIsEmpty) {
  // The cast picks the constructor taking a C string, as there is also one taking a KoString.
  KoFile file(static_cast<const char*>(nullptr), KoFile::kModeRead);
  EXPECT_STREQ(file.GetName().GetText(), "");
  EXPECT_FALSE(file.IsLocked());
}

}  // namespace
