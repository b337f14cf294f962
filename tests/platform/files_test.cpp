/*
 * Checks the Windows-style file functions that run on POSIX files. The tests follow a handle from
 * CreateFile through reading, writing and seeking to CloseHandle, and check which errno value
 * GetLastError reports after a failure. Further tests cover the rule of one writer at a time,
 * replacing a file by way of a temporary one, and telling whether a path still names the file that
 * is open. Each test works in a temporary directory of its own, so paths and locks do not meet.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "platform/platform.h"
#include "platform/test_support.h"

namespace {

using namespace platform;
using platform_test::ReadText;
using platform_test::TempDir;
using platform_test::WriteText;

// One row of the table of dispositions: the state before the call, whether the call succeeds, and
// the state after it. The label becomes the test name.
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
  // Both access rights are requested, since the truncating dispositions need write access.
  const FileHandle file = CreateFile(path.c_str(), kGenericRead | kGenericWrite, kShareRead, c.disposition);
  EXPECT_EQ(file != kInvalidFile, c.opens);
  if (file != kInvalidFile) {
    // The size shows whether opening has emptied the file: 3 when "abc" was kept, 0 when it was
    // created or truncated.
    EXPECT_EQ(GetFileSize(file), std::string(c.contents).size());
    EXPECT_TRUE(CloseHandle(file));
  } else {
    // In this table a present file makes only kCreateNew fail, with EEXIST. The other failures are
    // for a missing file, with ENOENT.
    EXPECT_EQ(GetLastError(), c.exists ? uint32_t{EEXIST} : uint32_t{ENOENT});
  }
  // This is checked after failures too: a refused call must neither create the file nor touch its
  // contents.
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
  // Eleven bytes were written. The reads return 5, then the remaining 6 although 32 were asked
  // for, then 0.
  EXPECT_TRUE(ReadFile(file, buffer, 5, &transferred));
  EXPECT_EQ(std::string(buffer, transferred), "hello");
  EXPECT_TRUE(ReadFile(file, buffer, sizeof buffer, &transferred));
  EXPECT_EQ(std::string(buffer, transferred), " world");
  // The end of the file is a success with a count of 0, not a failure, so callers have to look at
  // the count.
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
  // From the start 4 gives 4, two further gives 6, and three before the end of ten bytes gives 7.
  EXPECT_EQ(SetFilePointer(file, 4, kFileBegin), 4u);
  EXPECT_EQ(SetFilePointer(file, 2, kFileCurrent), 6u);
  EXPECT_EQ(SetFilePointer(file, -3, kFileEnd), 7u);
  // 7 - 8 would be -1, which is refused. The call after it names an origin that does not exist.
  EXPECT_EQ(SetFilePointer(file, -8, kFileCurrent), kInvalidSetFilePointer);
  EXPECT_EQ(SetFilePointer(file, 0, 7), kInvalidSetFilePointer);
  // A failed move leaves the position where it was.
  char c = 0;
  uint32_t transferred = 0;
  EXPECT_TRUE(ReadFile(file, &c, 1, &transferred));
  // The digits equal their offsets, so reading '7' proves that the position is still 7.
  EXPECT_EQ(c, '7');
  EXPECT_EQ(GetFileSize(file), 10u);
  EXPECT_TRUE(CloseHandle(file));
}

TEST(Files, ReadSharingIsNotEnforced) {
  TempDir dir;
  const std::string path = dir.File("f");
  WriteText(path, "x");
  // Both handles ask for no sharing at all, yet the reader gets in beside the writer. Only a
  // second writer is refused.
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
  // This disposition may create a missing file, but the path exists as a directory, so it has to
  // fail as well.
  EXPECT_EQ(CreateFile(dir.path().c_str(), kGenericRead, kShareRead, kOpenAlways), kInvalidFile);
}

TEST(Files, BadArgumentsFail) {
  TempDir dir;
  const std::string path = dir.File("f");
  EXPECT_EQ(CreateFile(nullptr, kGenericRead, 0, kOpenAlways), kInvalidFile);
  // The values 0 and 6 are not dispositions.
  EXPECT_EQ(CreateFile(path.c_str(), kGenericRead, 0, 0), kInvalidFile);
  EXPECT_EQ(CreateFile(path.c_str(), kGenericRead, 0, 6), kInvalidFile);
  WriteText(path, "abc");
  // Truncating needs write access.
  EXPECT_EQ(CreateFile(path.c_str(), kGenericRead, 0, kTruncateExisting), kInvalidFile);
  EXPECT_EQ(ReadText(path), "abc");

  const FileHandle file = CreateFile(path.c_str(), kGenericRead, 0, kOpenExisting);
  ASSERT_NE(file, kInvalidFile);
  // Starting from 99 shows that a failed read still sets the count to 0.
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
  // A closed handle, the invalid value, the numbers of the three standard streams and a number
  // never handed out must all be refused. If 0, 1 and 2 were taken as plain descriptors,
  // CloseHandle would close the process's own streams.
  for (FileHandle bad : {file, kInvalidFile, FileHandle{0}, FileHandle{1}, FileHandle{2}, FileHandle{12345}}) {
    SCOPED_TRACE(bad);
    EXPECT_FALSE(ReadFile(bad, buffer, sizeof buffer, &transferred));
    EXPECT_FALSE(WriteFile(bad, "ab", 2, &transferred));
    EXPECT_EQ(SetFilePointer(bad, 0, kFileBegin), kInvalidSetFilePointer);
    EXPECT_EQ(GetFileSize(bad), kInvalidFileSize);
    EXPECT_FALSE(CloseHandle(bad));
    // The last call before this is CloseHandle, so the error is the one it set.
    EXPECT_EQ(GetLastError(), uint32_t{EBADF});
  }
  // Standard error is still open: the bad handles closed nothing of the process.
  EXPECT_NE(fputs("", stderr), EOF);
}

// A second writer is refused, as Windows refuses a file shared for reading
// only; readers come and go as they like.
TEST(Files, WritersExcludeOneAnotherAcrossHandlesAndProcesses) {
  TempDir dir;
  const std::string path = dir.File("f");
  WriteText(path, "abc");
  const FileHandle writer = CreateFile(path.c_str(), kGenericRead | kGenericWrite, kShareRead, kOpenExisting);
  ASSERT_NE(writer, kInvalidFile);
  for (uint32_t access : {kGenericWrite, kGenericRead | kGenericWrite}) {
    // Two of these dispositions empty the file on success. The refusal must come before the
    // truncation, or the first writer would lose its data.
    for (uint32_t disposition : {kCreateAlways, kOpenExisting, kOpenAlways, kTruncateExisting}) {
      EXPECT_EQ(CreateFile(path.c_str(), access, kShareRead, disposition), kInvalidFile) << disposition;
      EXPECT_EQ(GetLastError(), uint32_t{EBUSY});
    }
  }
  // The refused writers truncated nothing.
  EXPECT_EQ(ReadText(path), "abc");
  const FileHandle reader = CreateFile(path.c_str(), kGenericRead, kShareRead, kOpenExisting);
  EXPECT_NE(reader, kInvalidFile);
  EXPECT_TRUE(CloseHandle(reader));

  // Another process is refused too.
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  // The child must not return into the test runner, so it reports through its exit status: 0 when
  // it was refused with EBUSY. Using _exit also skips the exit handlers and buffered output
  // inherited from the parent.
  if (child == 0) {
    const FileHandle other = CreateFile(path.c_str(), kGenericRead | kGenericWrite, kShareRead, kOpenExisting);
    _exit(other == kInvalidFile && GetLastError() == EBUSY ? 0 : 1);
  }
  int status = 0;
  // The parent waits here while the writer is still open; closing it earlier would let the child
  // succeed.
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);

  // Once the writer is closed, the next one gets the file.
  EXPECT_TRUE(CloseHandle(writer));
  const FileHandle next = CreateFile(path.c_str(), kGenericWrite, kShareRead, kOpenExisting);
  EXPECT_NE(next, kInvalidFile);
  EXPECT_TRUE(CloseHandle(next));
}

TEST(Files, AReplacementTakesThePlaceOfTheFileWithItsPermissions) {
  TempDir dir;
  const std::string path = dir.File("profile.icm");
  WriteText(path, "old");
  ASSERT_EQ(chmod(path.c_str(), 0640), 0);
  char temporary[kMaxPath];
  const FileHandle replacement = CreateReplacementFile(path.c_str(), temporary, sizeof temporary);
  ASSERT_NE(replacement, kInvalidFile);
  // The temporary file lies in the directory of the target. A POSIX rename cannot cross file
  // systems, so a name elsewhere might not be able to take its place.
  EXPECT_EQ(std::string(temporary).rfind(dir.path() + "/", 0), 0u) << temporary;
  // It is held against other writers from the start.
  EXPECT_EQ(CreateFile(temporary, kGenericWrite, kShareRead, kOpenExisting), kInvalidFile);
  uint32_t transferred = 0;
  ASSERT_TRUE(WriteFile(replacement, "new!", 4, &transferred));
  EXPECT_TRUE(FlushFileBuffers(replacement));
  // Until ReplaceFile runs, readers of the path see the old contents in full.
  EXPECT_EQ(ReadText(path), "old");
  // The handle is still open during the swap, so the new file stays held until its name is the
  // final one.
  ASSERT_TRUE(ReplaceFile(temporary, path.c_str()));
  EXPECT_EQ(ReadText(path), "new!");
  EXPECT_FALSE(platform_test::Exists(temporary));
  struct stat status;
  ASSERT_EQ(stat(path.c_str(), &status), 0);
  // The mask leaves the permission bits without the file type. The new file has taken over 0640
  // from the old one.
  EXPECT_EQ(status.st_mode & 07777, 0640u);
  EXPECT_TRUE(CloseHandle(replacement));

  // A replacement that is not wanted is deleted; the file stays.
  const FileHandle unwanted = CreateReplacementFile(path.c_str(), temporary, sizeof temporary);
  ASSERT_NE(unwanted, kInvalidFile);
  EXPECT_TRUE(CloseHandle(unwanted));
  EXPECT_TRUE(DeleteFile(temporary));
  EXPECT_FALSE(platform_test::Exists(temporary));
  EXPECT_EQ(ReadText(path), "new!");
  // Too small a name buffer leaves nothing behind.
  EXPECT_EQ(CreateReplacementFile(path.c_str(), temporary, 8), kInvalidFile);
  // The directory of the target does not exist, so no temporary file can be made beside it.
  EXPECT_EQ(CreateReplacementFile((dir.File("missing") + "/x").c_str(), temporary, sizeof temporary), kInvalidFile);
}

TEST(Files, InformationTellsWhichFileAndWhetherItChanged) {
  TempDir dir;
  const std::string path = dir.File("f");
  WriteText(path, "abc");
  const FileHandle file = CreateFile(path.c_str(), kGenericRead, kShareRead, kOpenExisting);
  ASSERT_NE(file, kInvalidFile);
  FileInformation before{}, named{};
  ASSERT_TRUE(GetFileInformation(file, &before));
  ASSERT_TRUE(GetPathInformation(path.c_str(), &named));
  EXPECT_EQ(before.size, 3u);
  EXPECT_EQ(before.links, 1u);
  // Volume and index together identify a file, whichever way it was reached: by handle or by path.
  EXPECT_EQ(named.volume, before.volume);
  EXPECT_EQ(named.index, before.index);

  // A change within the clock's tick is not sure to move the change time.
  usleep(30000);
  FileInformation settled{};
  ASSERT_TRUE(GetFileInformation(file, &settled));
  EXPECT_TRUE(settled.settled);
  // The new text has the same length, so the size cannot reveal the change and only the change
  // time can.
  WriteText(path, "abd");
  FileInformation after{};
  ASSERT_TRUE(GetFileInformation(file, &after));
  EXPECT_EQ(after.size, 3u);
  EXPECT_NE(after.changeTime, settled.changeTime);

  // Deleted, the open file has no name left; replaced, the path names another file.
  ASSERT_EQ(unlink(path.c_str()), 0);
  // An unlinked file lives on while a handle is open, so the query still works and reports 0
  // links.
  ASSERT_TRUE(GetFileInformation(file, &after));
  EXPECT_EQ(after.links, 0u);
  EXPECT_FALSE(GetPathInformation(path.c_str(), &named));
  WriteText(path, "other");
  ASSERT_TRUE(GetPathInformation(path.c_str(), &named));
  // The open handle keeps the old file in existence, so its index cannot be given to the new one.
  // Closing the handle before this check could make the two look alike.
  EXPECT_FALSE(named.volume == after.volume && named.index == after.index);
  EXPECT_TRUE(CloseHandle(file));
  EXPECT_FALSE(GetFileInformation(file, &after));
}

}  // namespace
