// FIFOs, devices and sockets under file names: every open refuses them at
// once instead of waiting for a peer, and directory search tells them apart.
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <map>
#include <string>

#include "platform/platform.h"
#include "platform/test_support.h"

namespace {

using namespace platform;
using platform_test::TempDir;
using platform_test::WriteText;

// An open that blocks would hang the test: the alarm ends it as a failure.
class SpecialFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    // Twenty seconds are far more than these calls need. SIGALRM is not handled here, so its
    // default action ends the process.
    alarm(20);
    ASSERT_EQ(mkfifo(Fifo().c_str(), 0600), 0);
    WriteText(dir_.File("plain.icm"), "x");
  }
  // Cancels the pending alarm, which would otherwise end a later test in the same process.
  void TearDown() override { alarm(0); }

  std::string Fifo() const { return dir_.File("pipe.icm"); }

  TempDir dir_;
};

TEST_F(SpecialFiles, EveryAccessAndDispositionRefusesAFifoAtOnce) {
  const uint32_t accesses[] = {kGenericRead, kGenericWrite, kGenericRead | kGenericWrite};
  const uint32_t dispositions[] = {kCreateAlways, kOpenExisting, kOpenAlways, kTruncateExisting};
  // The two paths fail differently under a plain open: a FIFO may wait for a peer, while /dev/null
  // opens at once. Both must be refused here.
  for (const std::string& name : {Fifo(), std::string("/dev/null")}) {
    const char* path = name.c_str();
    for (uint32_t access : accesses) {
      for (uint32_t disposition : dispositions) {
        // Truncating needs write access, so the read-only pair is left out; 11 of the 12
        // combinations remain for each path.
        if (disposition == kTruncateExisting && (access & kGenericWrite) == 0) continue;
        const FileHandle file = CreateFile(path, access, kShareRead, disposition);
        EXPECT_EQ(file, kInvalidFile) << path << " access " << access << " disposition " << disposition;
        if (file != kInvalidFile) CloseHandle(file);
        // Nobody reads the FIFO: opening it for writing would fail with ENXIO too.
        EXPECT_EQ(GetLastError(), uint32_t{ENXIO}) << path << " access " << access;
      }
    }
  }
  struct stat status;
  // Creating and truncating dispositions were among the attempts, so this makes sure that none
  // replaced the FIFO with a regular file.
  ASSERT_EQ(stat(Fifo().c_str(), &status), 0);
  EXPECT_TRUE(S_ISFIFO(status.st_mode));
}

// The counterpart to the refusals: an ordinary file in the same directory must open and deliver
// its one byte.
TEST_F(SpecialFiles, ARegularFileStillOpensForBlockingReads) {
  const FileHandle file = CreateFile(dir_.File("plain.icm").c_str(), kGenericRead, kShareRead, kOpenExisting);
  ASSERT_NE(file, kInvalidFile);
  char c = 0;
  uint32_t transferred = 0;
  EXPECT_TRUE(ReadFile(file, &c, 1, &transferred));
  EXPECT_EQ(c, 'x');
  EXPECT_TRUE(CloseHandle(file));
}

TEST_F(SpecialFiles, DirectorySearchReportsThemAsDevices) {
  const std::string socketPath = dir_.File("socket.icm");
  const int listener = socket(AF_UNIX, SOCK_STREAM, 0);
  ASSERT_GE(listener, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  // sun_path is a fixed array. Strictly less leaves room for the terminator that strcpy writes,
  // and a long temporary path stops the test here.
  ASSERT_LT(socketPath.size(), sizeof address.sun_path);
  std::strcpy(address.sun_path, socketPath.c_str());
  // Binding creates the socket's name in the directory; no connection is needed for the search to
  // find it.
  ASSERT_EQ(bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  ASSERT_EQ(symlink(dir_.File("missing").c_str(), dir_.File("dangling.icm").c_str()), 0);
  ASSERT_EQ(symlink(dir_.File("plain.icm").c_str(), dir_.File("link.icm").c_str()), 0);
  ASSERT_EQ(mkdir(dir_.File("folder.icm").c_str(), 0700), 0);

  // Keyed by name, so the comparison does not depend on the order in which the directory lists its
  // entries.
  std::map<std::string, uint32_t> attributes;
  FindData data;
  const FindHandle search = FindFirstFile(dir_.File("*.icm").c_str(), &data);
  ASSERT_NE(search, kInvalidFind);
  // The first call has already filled data, so it is stored before asking for the next entry.
  do attributes[data.fileName] = data.attributes;
  while (FindNextFile(search, &data));
  EXPECT_TRUE(FindClose(search));
  close(listener);
  // Links are judged by their target: link.icm counts as the regular file behind it, while
  // dangling.icm has no target and is reported as a device. The name "missing" never appears,
  // since it was not created and does not match the pattern.
  EXPECT_EQ(attributes, (std::map<std::string, uint32_t>{{"pipe.icm", kFileAttributeDevice},
                                                         {"socket.icm", kFileAttributeDevice},
                                                         {"dangling.icm", kFileAttributeDevice},
                                                         {"folder.icm", kFileAttributeDirectory},
                                                         {"link.icm", kFileAttributeNormal},
                                                         {"plain.icm", kFileAttributeNormal}}));
}

TEST_F(SpecialFiles, AnIniFileThatIsAFifoReadsAsItsDefault) {
  char value[16] = "?";
  // The refused open counts as a missing file: "D65" is copied and its length 3 returned. A read
  // that waited for a writer would run into the alarm.
  EXPECT_EQ(GetPrivateProfileString("general", "illuminant", "D65", value, sizeof value, Fifo().c_str()), 3u);
  EXPECT_STREQ(value, "D65");
}

}  // namespace
