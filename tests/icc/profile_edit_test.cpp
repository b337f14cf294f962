// Editing real profiles through the profile API and the real colour-matching
// module: tags that share one element, write-back that a full disk stops
// part-way, two writers, files deleted, replaced or rewritten while open, and
// transforms held across a rebind. After each edit lcms2 reads every tag the
// edit did not touch byte for byte as before, and iccdump reads the file
// without complaint.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <lcms2.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "icc/binding.h"
#include "icc/profile_fixture.h"
#include "platform/platform.h"
#include "readback.h"
#include "real_module.h"
#include "tintex/profile.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* kArgyllSrgb = "/usr/share/color/argyll/ref/sRGB.icm";
constexpr const char* kGhostscriptSrgb = "/usr/share/color/icc/ghostscript/srgb.icc";
constexpr const char* kGhostscriptCmyk = "/usr/share/color/icc/ghostscript/default_cmyk.icc";
const std::string kFogra = std::string(TINTEX_FIXTURE_PROFILES) + "/FOGRA39L_gamt.icc";

// The real colour-matching module on the engine route, and a fresh directory.
class ProfileEdit : public ::testing::Test {
 protected:
  void SetUp() override {
    BindRealColourMatching();
    ASSERT_TRUE(KuIccAvailable()) << "libkucmm.so in " << TINTEX_MODULE_DIR;
    std::string pattern = (fs::temp_directory_path() / "tintex-edit-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
  }
  void TearDown() override {
    for (HPROFILE profile : open_) KuIccCloseProfile(profile);
    UnbindRealColourMatching();
    fs::remove_all(dir_);
  }

  std::string Copy(const std::string& source, const std::string& name = "profile.icc") {
    const fs::path path = dir_ / name;
    fs::copy_file(source, path, fs::copy_options::overwrite_existing);
    return path.string();
  }

  // Mode 0 creates, 1 opens for writing, 2 for reading; null on failure.
  HPROFILE Open(const std::string& path, uint32_t mode, uint32_t* status = nullptr) {
    paths_.push_back(path);
    PROFILE location{kKuProfileFile, paths_.back().data(), static_cast<uint32_t>(path.size() + 1)};
    HPROFILE profile = nullptr;
    const uint32_t answer = KuIccOpenProfile(&profile, &location, mode);
    if (status != nullptr) *status = answer;
    if (profile != nullptr) open_.push_back(profile);
    return profile;
  }
  void Close(HPROFILE profile) {
    std::erase(open_, profile);
    EXPECT_EQ(KuIccCloseProfile(profile), 0u);
  }

  // Makes and deletes a transform from the profile, as a host checking it
  // would: the module reads every element into memory.
  static void MakeTransform(HPROFILE profile) {
    HPROFILE identity = nullptr;
    ASSERT_EQ(KuIccCreateLUTIdentity(&identity, KuSignature("XYZ ")), 0u);
    KuTransform* transform = nullptr;
    EXPECT_EQ(KuIccCreateTransform(&transform, profile, identity, 0), 0u);
    if (transform != nullptr) {
      EXPECT_EQ(KuIccDeleteTransform(transform), 0u);
    }
    KuIccCloseProfile(identity);
  }

  static Bytes Element(HPROFILE profile, uint32_t tag) {
    uint32_t size = 0;
    if (KuIccGetProfileElementSize(profile, tag, &size) != 0) return {};
    Bytes bytes(size);
    if (size > 0 && !KuCmsGetProfileElement(profile, tag, 0, &size, bytes.data(), nullptr)) return {};
    bytes.resize(size);
    return bytes;
  }

  fs::path dir_;
  std::vector<std::string> paths_;
  std::vector<HPROFILE> open_;
};

// ---------------------------------------------------------------- shared elements

// A tone curve record in host order: 'curv', reserved, count, entries.
Bytes CurveRecord(uint32_t count) {
  Bytes record(12 + 2 * count);
  const uint32_t fields[3] = {KuSignature("curv"), 0, count};
  std::memcpy(record.data(), fields, 12);
  for (uint32_t i = 0; i < count; ++i) {
    const uint16_t entry = count == 1 ? 0x0233 : static_cast<uint16_t>(65535.0 * i / (count - 1));
    std::memcpy(record.data() + 12 + 2 * i, &entry, 2);
  }
  return record;
}

// The curve record as the profile holds it (big-endian).
Bytes CurveElement(const Bytes& record) {
  Bytes element = record;
  for (size_t at = 0; at < 12; at += 4) std::reverse(element.begin() + at, element.begin() + at + 4);
  for (size_t at = 12; at < element.size(); at += 2) std::swap(element[at], element[at + 1]);
  return element;
}

enum class Edit { kSmallerCurve, kSameSize, kLargerCurve };

struct SharedCase {
  const char* name;
  std::string source;
  const char* tag;
  Edit edit;
};

class SharedElement : public ProfileEdit,
                      public ::testing::WithParamInterface<std::tuple<SharedCase, bool>> {};

// A store into one tag of a group that shares an element gives that tag its
// own: the stored bytes come back, and every other tag keeps its bytes.
TEST_P(SharedElement, AnEditChangesThatTagAlone) {
  const auto& [c, transformFirst] = GetParam();
  const std::string path = Copy(c.source);
  const std::map<uint32_t, Bytes> before = LcmsProfile(path).AllRaw();
  const uint32_t tag = KuSignature(*reinterpret_cast<const char(*)[5]>(c.tag));
  ASSERT_TRUE(before.count(tag));

  HPROFILE profile = Open(path, 1);
  ASSERT_NE(profile, nullptr);
  if (transformFirst) MakeTransform(profile);
  Bytes expected;
  if (c.edit == Edit::kSameSize) {
    // The same bytes but the last two (table entries of curves and LUTs alike).
    expected = before.at(tag);
    expected[expected.size() - 1] ^= 0x5A;
    expected[expected.size() - 2] ^= 0x3C;
    uint32_t size = static_cast<uint32_t>(expected.size());
    ASSERT_TRUE(KuCmsSetProfileElement(profile, tag, 0, &size, expected.data()));
  } else {
    const Bytes record = CurveRecord(c.edit == Edit::kSmallerCurve ? 1 : 1100);
    ASSERT_EQ(KuIccSetProfileCurve(profile, tag, record.data()), 0u);
    expected = CurveElement(record);
  }
  EXPECT_EQ(Element(profile, tag), expected);
  ASSERT_EQ(KuIccUpdateProfile(profile), 0u);
  Close(profile);

  const LcmsProfile written(path);
  ASSERT_NE(written.handle, nullptr);
  const std::map<uint32_t, Bytes> after = written.AllRaw();
  ASSERT_EQ(after.size(), before.size());
  for (const auto& [other, bytes] : before) {
    EXPECT_EQ(after.at(other), other == tag ? expected : bytes) << SigText(other);
  }
  EXPECT_TRUE(IccdumpAccepts(path));
  // Read back through the engine too.
  profile = Open(path, 2);
  ASSERT_NE(profile, nullptr);
  EXPECT_EQ(Element(profile, tag), expected);
}

INSTANTIATE_TEST_SUITE_P(
    RealProfiles, SharedElement,
    ::testing::Combine(
        ::testing::Values(SharedCase{"ArgyllSrgbRedCurveSmaller", kArgyllSrgb, "rTRC", Edit::kSmallerCurve},
                          SharedCase{"ArgyllSrgbGreenCurveSameSize", kArgyllSrgb, "gTRC", Edit::kSameSize},
                          SharedCase{"ArgyllSrgbRedCurveLarger", kArgyllSrgb, "rTRC", Edit::kLargerCurve},
                          SharedCase{"GhostscriptSrgbLastCurveLarger", kGhostscriptSrgb, "bTRC", Edit::kLargerCurve},
                          SharedCase{"GhostscriptSrgbRedCurveSmaller", kGhostscriptSrgb, "rTRC", Edit::kSmallerCurve},
                          SharedCase{"GhostscriptCmykTableSameSize", kGhostscriptCmyk, "B2A1", Edit::kSameSize},
                          SharedCase{"FograTableSameSize", kFogra, "A2B0", Edit::kSameSize}),
        ::testing::Bool()),
    [](const auto& info) {
      return std::string(std::get<0>(info.param).name) + (std::get<1>(info.param) ? "AfterATransform" : "");
    });

// ---------------------------------------------------------------- write-back

// A profile of this engine whose last element is "desc": a longer name grows
// it in place at the end of the file.
std::string EngineProfile(ProfileEdit& test, const fs::path& path) {
  PROFILE location{kKuProfileFile, const_cast<char*>(path.c_str()), static_cast<uint32_t>(path.string().size() + 1)};
  HPROFILE profile = nullptr;
  EXPECT_EQ(KuIccNewProfile(&profile, &location), 0u);
  EXPECT_EQ(KuIccInitProfile(profile, KuSignature("mntr"), KuSignature("RGB "), KuSignature("kuCM"),
                             KuSignature("XYZ "), 0, 1),
            0u);
  EXPECT_EQ(KuIccSetName(profile, "short", 0), 0u);
  EXPECT_EQ(KuIccUpdateProfile(profile), 0u);
  EXPECT_EQ(KuIccCloseProfile(profile), 0u);
  (void)test;
  return path.string();
}

TEST_F(ProfileEdit, AWriteBackStoppedByAFullDiskLeavesTheOldFileWhole) {
  const std::string path = EngineProfile(*this, dir_ / "grown.icc");
  ASSERT_EQ(chmod(path.c_str(), 0640), 0);
  const Bytes original = ReadAll(path);
  std::fflush(nullptr);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // A disk that holds no more than the file: writing beyond fails (EFBIG).
    signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{original.size(), original.size()};
    if (setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(10);
    HPROFILE profile = Open(path, 1);
    if (profile == nullptr) _exit(11);
    if (KuIccSetName(profile, "a much longer name that no longer fits the old element", 0) != 0) _exit(12);
    if (KuIccUpdateProfile(profile) != 2) _exit(13);
    // Still changed: a retry writes again (and fails again) instead of answering 0.
    if (KuIccUpdateProfile(profile) != 2) _exit(14);
    _exit(0);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(ReadAll(path), original);
  EXPECT_NE(LcmsProfile(path).handle, nullptr);
  // Nothing is left beside it.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 1);

  // Without the limit the same edit lands, and the file keeps its permissions.
  HPROFILE profile = Open(path, 1);
  ASSERT_NE(profile, nullptr);
  ASSERT_EQ(KuIccSetName(profile, "a much longer name that no longer fits the old element", 0), 0u);
  ASSERT_EQ(KuIccUpdateProfile(profile), 0u);
  Close(profile);
  struct stat info;
  ASSERT_EQ(stat(path.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 07777, 0640u);
  const LcmsProfile written(path);
  ASSERT_NE(written.handle, nullptr);
  char text[128] = {};
  cmsGetProfileInfoASCII(written.handle, cmsInfoDescription, "en", "US", text, sizeof text);
  EXPECT_STREQ(text, "a much longer name that no longer fits the old element");
  EXPECT_TRUE(IccdumpAccepts(path));
}

TEST_F(ProfileEdit, ASecondWriterIsRefusedFromAnotherHandleAndAnotherProcess) {
  const std::string path = Copy(kArgyllSrgb);
  HPROFILE first = Open(path, 1);
  ASSERT_NE(first, nullptr);
  for (uint32_t mode : {0u, 1u}) {
    uint32_t status = 0;
    EXPECT_EQ(Open(path, mode, &status), nullptr) << mode;
    EXPECT_EQ(status, 2u);
  }
  // A reader is not refused.
  HPROFILE reader = Open(path, 2);
  EXPECT_NE(reader, nullptr);
  if (reader != nullptr) Close(reader);

  std::fflush(nullptr);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // The child's copy of the first handle counts as the same writer, so
    // close it: the parent still holds the file.
    HPROFILE second = nullptr;
    PROFILE location{kKuProfileFile, paths_.front().data(), static_cast<uint32_t>(path.size() + 1)};
    _exit(KuIccOpenProfile(&second, &location, 1) == 2 && second == nullptr ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);

  // The first writer's edit is not lost to anyone.
  const Bytes record = CurveRecord(1);
  ASSERT_EQ(KuIccSetProfileCurve(first, KuSignature("rTRC"), record.data()), 0u);
  ASSERT_EQ(KuIccUpdateProfile(first), 0u);
  // It still holds the file after its write-back put a new file in place.
  EXPECT_EQ(Open(path, 1), nullptr);
  Close(first);
  EXPECT_EQ(LcmsProfile(path).Raw(KuSignature("rTRC")), CurveElement(record));
  HPROFILE next = Open(path, 1);
  EXPECT_NE(next, nullptr);
}

TEST_F(ProfileEdit, AFileDeletedOrReplacedWhileOpenIsNotWrittenBack) {
  const Bytes record = CurveRecord(1);
  const std::string path = Copy(kArgyllSrgb);
  HPROFILE profile = Open(path, 1);
  ASSERT_NE(profile, nullptr);
  ASSERT_EQ(KuIccSetProfileCurve(profile, KuSignature("rTRC"), record.data()), 0u);
  ASSERT_EQ(unlink(path.c_str()), 0);
  EXPECT_EQ(KuIccUpdateProfile(profile), 2u);
  EXPECT_FALSE(fs::exists(path));
  Close(profile);

  Copy(kArgyllSrgb);
  profile = Open(path, 1);
  ASSERT_NE(profile, nullptr);
  ASSERT_EQ(KuIccSetProfileCurve(profile, KuSignature("rTRC"), record.data()), 0u);
  // Another program saves its own file under the name.
  const std::string other = Copy(kGhostscriptSrgb, "other.icc");
  ASSERT_EQ(rename(other.c_str(), path.c_str()), 0);
  EXPECT_EQ(KuIccUpdateProfile(profile), 2u);
  Close(profile);
  EXPECT_EQ(ReadAll(path), ReadAll(kGhostscriptSrgb));
}

TEST_F(ProfileEdit, AStoreRefusedOnAReadOnlyHandleChangesNothingInMemory) {
  HPROFILE profile = Open(Copy(kArgyllSrgb), 2);
  ASSERT_NE(profile, nullptr);
  const Bytes desc = Element(profile, KuSignature("desc"));
  const Bytes red = Element(profile, KuSignature("rTRC"));
  // A longer name, a smaller curve and a new tag: each refused, none sized.
  EXPECT_EQ(KuIccSetName(profile, "a name longer than the description there is", 0), 2u);
  const Bytes record = CurveRecord(1);
  EXPECT_EQ(KuIccSetProfileCurve(profile, KuSignature("rTRC"), record.data()), 2u);
  const CIEXYZ white{63190, 65536, 54061};
  EXPECT_EQ(KuIccSetPrimary(profile, KuSignature("zzzz"), &white), 2u);
  EXPECT_EQ(Element(profile, KuSignature("desc")), desc);
  EXPECT_EQ(Element(profile, KuSignature("rTRC")), red);
  EXPECT_EQ(Element(profile, KuSignature("gTRC")), red);
  EXPECT_FALSE(KuIccProfileElementExists(profile, KuSignature("zzzz")));
}

// ---------------------------------------------------------------- stale bytes

TEST_F(ProfileEdit, ARewriteBetweenTwoReadsIsSeenByTheSecond) {
  for (const bool settled : {false, true}) {
    SCOPED_TRACE(settled ? "file older than the clock's tick" : "file just written");
    const std::string path = Copy(kArgyllSrgb);
    // Read ahead from a file changed long enough ago, the block is kept.
    if (settled) usleep(50000);
    HPROFILE profile = Open(path, 2);
    ASSERT_NE(profile, nullptr);
    CIEXYZ first{};
    ASSERT_EQ(KuIccGetPrimary(profile, KuSignature("rXYZ"), &first), 0u);
    CIEXYZ green{};
    ASSERT_EQ(KuIccGetPrimary(profile, KuSignature("gXYZ"), &green), 0u);

    // Another program rewrites rXYZ (at 1104 in this file) in place.
    const Bytes rXYZ = LcmsProfile(path).Raw(KuSignature("rXYZ"));
    ASSERT_EQ(rXYZ.size(), 20u);
    Bytes changed = rXYZ;
    changed[11] ^= 0x40;
    const int fd = open(path.c_str(), O_WRONLY);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(pwrite(fd, changed.data(), changed.size(), 1104), 20);
    close(fd);

    CIEXYZ second{};
    ASSERT_EQ(KuIccGetPrimary(profile, KuSignature("rXYZ"), &second), 0u);
    EXPECT_EQ(second.ciexyzX, first.ciexyzX ^ 0x40);
    EXPECT_EQ(second.ciexyzY, first.ciexyzY);
    Close(profile);
  }
}

// ---------------------------------------------------------------- rebinding

TEST_F(ProfileEdit, TransformsMadeBeforeARebindAnswerFailureAndNeverAnotherTransformsResults) {
  HPROFILE srgb = Open(Copy(kArgyllSrgb, "srgb.icc"), 2);
  HPROFILE prophoto = Open(Copy("/usr/share/color/argyll/ref/ProPhoto.icm", "prophoto.icc"), 2);
  ASSERT_NE(srgb, nullptr);
  ASSERT_NE(prophoto, nullptr);
  HPROFILE identity = nullptr;
  ASSERT_EQ(KuIccCreateLUTIdentity(&identity, KuSignature("XYZ ")), 0u);
  open_.push_back(identity);

  KuTransform* old = nullptr;
  ASSERT_EQ(KuIccCreateTransform(&old, srgb, identity, 0), 0u);
  COLOR green{};
  KuSetColorWord(&green, 1, 0xFFFF);
  COLOR viaOld = green;
  ASSERT_EQ(KuIccMatchColors(old, 1, &viaOld), 0u);

  SupportsICC20(0);
  SupportsICC20(1);
  KuTransform* fresh = nullptr;
  ASSERT_EQ(KuIccCreateTransform(&fresh, prophoto, identity, 0), 0u);
  // The module numbers its transforms anew: the same handle may come back.
  COLOR colour = green;
  EXPECT_EQ(KuIccMatchColors(old, 1, &colour), 2u);
  EXPECT_EQ(std::memcmp(&colour, &green, sizeof colour), 0);  // untouched
  uint32_t gamut = 0;
  EXPECT_EQ(KuIccCheckColors(old, 1, &colour, &gamut), 2u);
  // Deleting the old one releases it and leaves the new one working.
  EXPECT_EQ(KuIccDeleteTransform(old), 2u);
  COLOR viaFresh = green;
  ASSERT_EQ(KuIccMatchColors(fresh, 1, &viaFresh), 0u);
  EXPECT_NE(std::memcmp(&viaFresh, &viaOld, sizeof viaFresh), 0);  // ProPhoto's green is not sRGB's
  EXPECT_EQ(KuIccDeleteTransform(fresh), 0u);
  // A transform already deleted is not touched again.
  EXPECT_EQ(KuIccDeleteTransform(fresh), 2u);
}

}  // namespace
