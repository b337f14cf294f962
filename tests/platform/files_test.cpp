#include <gtest/gtest.h>

#include <cerrno>
#include <string>

#include "platform/platform.h"
#include "platform/test_support.h"

namespace {

using namespace platform;
using platform_test::ReadText;
using platform_test::TempDir;
using platform_test::WriteText;

struct DispositionCase {
  const char* label;
  uint32_t disposition;
  bool exists;            // the file is there beforehand, holding "abc"
  bool opens;
  const char* contents;   // the file afterwards
};

class FileDisposition : public ::testing::TestWithParam<DispositionCase> {};

TEST_P(FileDisposition, OpensCreatesOrFailsAsOnWindows) {
  const DispositionCase& c = GetParam();
  TempDir dir;
  const std::string path = dir.File("data.bin");
  if (c.exists) WriteText(path, "abc");
  const FileHandle file = CreateFile(path.c_str(), kGenericRead | kGenericWrite, kShareRead, c.disposition);
  EXPECT_EQ(file != kInvalidFile, c.opens);
  if (file != kInvalidFile) {
    EXPECT_EQ(GetFileSize(file), std::string(c.contents).size());
    EXPECT_TRUE(CloseHandle(file));
  } else {
    EXPECT_EQ(GetLastError(), c.exists ? uint32_t{EEXIST} : uint32_t{ENOENT});
  }
  EXPECT_EQ(ReadText(path), c.contents);
}

INSTANTIATE_TEST_SUITE_P(
    Dispositions, FileDisposition,
    ::testing::Values(DispositionCase{"CreateNewMissing", kCreateNew, false, true, ""},
                      DispositionCase{"CreateNewPresent", kCreateNew, true, false, "abc"},
                      DispositionCase{"CreateAlwaysMissing", kCreateAlways, false, true, ""},
                      DispositionCase{"CreateAlwaysPresent", kCreateAlways, true, true, ""},
                      DispositionCase{"OpenExistingMissing", kOpenExisting, false, false, "<missing>"},
                      DispositionCase{"OpenExistingPresent", kOpenExisting, true, true, "abc"},
                      DispositionCase{"OpenAlwaysMissing", kOpenAlways, false, true, ""},
                      DispositionCase{"OpenAlwaysPresent", kOpenAlways, true, true, "abc"},
                      DispositionCase{"TruncateExistingMissing", kTruncateExisting, false, false, "<missing>"},
                      DispositionCase{"TruncateExistingPresent", kTruncateExisting, true, true, ""}),
    [](const auto& info) { return std::string(info.param.label); });

TEST(Files, WritesThenReadsBackWithShortReadAtTheEnd) {
  TempDir dir;
  const std::string path = dir.File("f");
  FileHandle file = CreateFile(path.c_str(), kGenericWrite, 0, kCreateAlways);
  ASSERT_NE(file, kInvalidFile);
  uint32_t transferred = 0;
  EXPECT_TRUE(WriteFile(file, "hello world", 11, &transferred));
  EXPECT_EQ(transferred, 11u);
  EXPECT_TRUE(CloseHandle(file));

  file = CreateFile(path.c_str(), kGenericRead, kShareRead, kOpenExisting);
  ASSERT_NE(file, kInvalidFile);
  char buffer[32] = {};
  EXPECT_TRUE(ReadFile(file, buffer, 5, &transferred));
  EXPECT_EQ(std::string(buffer, transferred), "hello");
  EXPECT_TRUE(ReadFile(file, buffer, sizeof buffer, &transferred));
  EXPECT_EQ(std::string(buffer, transferred), " world");
  EXPECT_TRUE(ReadFile(file, buffer, sizeof buffer, &transferred));
  EXPECT_EQ(transferred, 0u);
  EXPECT_TRUE(CloseHandle(file));
}

TEST(Files, SetFilePointerMovesFromEachOriginAndRefusesNegativePositions) {
  TempDir dir;
  const std::string path = dir.File("f");
  WriteText(path, "0123456789");
  const FileHandle file = CreateFile(path.c_str(), kGenericRead, kShareRead, kOpenExisting);
  ASSERT_NE(file, kInvalidFile);
  EXPECT_EQ(SetFilePointer(file, 4, kFileBegin), 4u);
  EXPECT_EQ(SetFilePointer(file, 2, kFileCurrent), 6u);
  EXPECT_EQ(SetFilePointer(file, -3, kFileEnd), 7u);
  EXPECT_EQ(SetFilePointer(file, -8, kFileCurrent), kInvalidSetFilePointer);
  EXPECT_EQ(SetFilePointer(file, 0, 7), kInvalidSetFilePointer);
  // A failed move leaves the position where it was.
  char c = 0;
  uint32_t transferred = 0;
  EXPECT_TRUE(ReadFile(file, &c, 1, &transferred));
  EXPECT_EQ(c, '7');
  EXPECT_EQ(GetFileSize(file), 10u);
  EXPECT_TRUE(CloseHandle(file));
}

TEST(Files, ReadSharingIsNotEnforced) {
  TempDir dir;
  const std::string path = dir.File("f");
  WriteText(path, "x");
  const FileHandle first = CreateFile(path.c_str(), kGenericRead | kGenericWrite, 0, kOpenExisting);
  const FileHandle second = CreateFile(path.c_str(), kGenericRead, 0, kOpenExisting);
  EXPECT_NE(first, kInvalidFile);
  EXPECT_NE(second, kInvalidFile);
  EXPECT_NE(first, second);
  EXPECT_TRUE(CloseHandle(first));
  EXPECT_TRUE(CloseHandle(second));
}

TEST(Files, ADirectoryDoesNotOpenAsAFile) {
  TempDir dir;
  EXPECT_EQ(CreateFile(dir.path().c_str(), kGenericRead, kShareRead, kOpenExisting), kInvalidFile);
  EXPECT_EQ(CreateFile(dir.path().c_str(), kGenericRead, kShareRead, kOpenAlways), kInvalidFile);
}

TEST(Files, BadArgumentsFail) {
  TempDir dir;
  const std::string path = dir.File("f");
  EXPECT_EQ(CreateFile(nullptr, kGenericRead, 0, kOpenAlways), kInvalidFile);
  EXPECT_EQ(CreateFile(path.c_str(), kGenericRead, 0, 0), kInvalidFile);
  EXPECT_EQ(CreateFile(path.c_str(), kGenericRead, 0, 6), kInvalidFile);
  WriteText(path, "abc");
  // Truncating needs write access.
  EXPECT_EQ(CreateFile(path.c_str(), kGenericRead, 0, kTruncateExisting), kInvalidFile);
  EXPECT_EQ(ReadText(path), "abc");

  const FileHandle file = CreateFile(path.c_str(), kGenericRead, 0, kOpenExisting);
  ASSERT_NE(file, kInvalidFile);
  uint32_t transferred = 99;
  EXPECT_FALSE(ReadFile(file, nullptr, 4, &transferred));
  EXPECT_EQ(transferred, 0u);
  EXPECT_FALSE(WriteFile(file, "zz", 2, &transferred));  // opened for reading only
  EXPECT_EQ(ReadText(path), "abc");
  EXPECT_TRUE(CloseHandle(file));
}

TEST(Files, HandlesNeverOpenedOrAlreadyClosedFail) {
  TempDir dir;
  const FileHandle file = CreateFile(dir.File("f").c_str(), kGenericRead | kGenericWrite, 0, kCreateNew);
  ASSERT_NE(file, kInvalidFile);
  ASSERT_TRUE(CloseHandle(file));
  char buffer[4];
  uint32_t transferred = 0;
  for (FileHandle bad : {file, kInvalidFile, FileHandle{0}, FileHandle{1}, FileHandle{2}, FileHandle{12345}}) {
    SCOPED_TRACE(bad);
    EXPECT_FALSE(ReadFile(bad, buffer, sizeof buffer, &transferred));
    EXPECT_FALSE(WriteFile(bad, "ab", 2, &transferred));
    EXPECT_EQ(SetFilePointer(bad, 0, kFileBegin), kInvalidSetFilePointer);
    EXPECT_EQ(GetFileSize(bad), kInvalidFileSize);
    EXPECT_FALSE(CloseHandle(bad));
    EXPECT_EQ(GetLastError(), uint32_t{EBADF});
  }
  // Standard error is still open: the bad handles closed nothing of the process.
  EXPECT_NE(fputs("", stderr), EOF);
}

}  // namespace
