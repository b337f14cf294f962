/*
 * Exercises the registry functions against a text store on disk and checks both the return codes
 * and the exact bytes of that store. The fixture points TINTEX_REGISTRY into a fresh temporary
 * directory, so a test starts with no store unless it writes one. One parameterized suite seeds a
 * value line and queries it; the other sets a value, compares the line written and queries it
 * again. The location test stands outside the fixture because it needs TINTEX_REGISTRY unset.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "platform/test_support.h"

namespace {

using namespace platform;
using platform_test::ReadText;
using platform_test::ScopedEnv;
using platform_test::TempDir;
using platform_test::WriteText;

class Registry : public ::testing::Test {
 protected:
  // Opens or creates a key below HKEY_CURRENT_USER; the caller closes it. A failure is recorded
  // with EXPECT because ASSERT needs a function returning void, so the test goes on with whatever
  // handle the call left.
  RegistryKey Create(const char* subKey, bool* existed = nullptr) {
    RegistryKey key = 0;
    bool found = false;
    EXPECT_EQ(RegCreateKey(kHkeyCurrentUser, subKey, &key, &found), kErrorSuccess) << subKey;
    if (existed != nullptr) *existed = found;
    return key;
  }

  // The order of these members matters: the path needs the directory, and the variable needs the
  // path. Destruction runs backwards, so the variable is restored before the directory goes.
  TempDir dir_;
  // Nothing creates "config" beforehand, so the first key creation has to make the directory as
  // well as the store.
  std::string store_ = dir_.File("config/registry.ini");
  ScopedEnv env_{"TINTEX_REGISTRY", store_.c_str()};
};

TEST_F(Registry, CreateKeyWritesTheStoreAndReportsWhetherItExisted) {
  bool existed = true;
  const RegistryKey key = Create("Software\\Tintex\\Preferences", &existed);
  EXPECT_FALSE(existed);
  EXPECT_EQ(ReadText(store_), "[HKEY_CURRENT_USER\\Software\\Tintex\\Preferences]\n");
  EXPECT_EQ(RegCloseKey(key), kErrorSuccess);

  // Key names match without regard to case, and the header keeps the spelling of the first
  // creation.
  const RegistryKey again = Create("SOFTWARE\\tintex\\preferences", &existed);
  EXPECT_TRUE(existed);
  EXPECT_EQ(RegCloseKey(again), kErrorSuccess);
  // A parent exists once a key below it does.
  const RegistryKey parent = Create("Software\\Tintex", &existed);
  EXPECT_TRUE(existed);
  EXPECT_EQ(RegCloseKey(parent), kErrorSuccess);
  // Neither the reopening nor the parent added a header: the parent exists only through the longer
  // path.
  EXPECT_EQ(ReadText(store_), "[HKEY_CURRENT_USER\\Software\\Tintex\\Preferences]\n");
}

TEST_F(Registry, KeysOpenBelowOpenKeys) {
  const RegistryKey software = Create("Software");
  RegistryKey child = 0;
  // Starts true so that the false below must have been written by the call.
  bool existed = true;
  ASSERT_EQ(RegCreateKey(software, "Tintex", &child, &existed), kErrorSuccess);
  EXPECT_FALSE(existed);
  const uint32_t value = 7;
  EXPECT_EQ(RegSetValue(child, "n", kRegDword, reinterpret_cast<const uint8_t*>(&value), 4), kErrorSuccess);
  // A child's header carries the full path, its parent's path joined with its own name. Searching
  // for the section leaves room for a header of the parent.
  EXPECT_NE(ReadText(store_).find("[HKEY_CURRENT_USER\\Software\\Tintex]\nn=dword:00000007\n"), std::string::npos);
  EXPECT_EQ(RegCloseKey(child), kErrorSuccess);
  EXPECT_EQ(RegCloseKey(software), kErrorSuccess);
}

// One line of a store and what a query must make of it. The label ends up in the test name, so it
// must be unique and free of blanks and punctuation.
struct StoredValue {
  const char* label;
  const char* line;
  uint32_t type;
  std::vector<uint8_t> data;
};

// Text as the registry holds it, with the terminating NUL counted: "a" becomes the two bytes 0x61,
// 0.
std::vector<uint8_t> Sz(const char* text) {
  std::vector<uint8_t> data(text, text + std::strlen(text) + 1);
  return data;
}

// WithParamInterface adds only the parameter. TestWithParam would bring in a second
// ::testing::Test base beside the one from Registry.
class RegistryRead : public Registry, public ::testing::WithParamInterface<StoredValue> {};

TEST_P(RegistryRead, DecodesValueLines) {
  const StoredValue& c = GetParam();
  // The lines end in CR LF, so a decoder that left the CR on would miss the closing quote or add a
  // byte to raw text.
  WriteText(dir_.File("store.ini"), std::string("[HKEY_CURRENT_USER\\Software\\T]\r\n") + c.line + "\r\n");
  // Overrides the fixture's variable until the test body ends, then puts the fixture's path back.
  ScopedEnv env("TINTEX_REGISTRY", dir_.File("store.ini").c_str());
  const RegistryKey key = Create("software\\t");
  uint32_t type = 99;
  uint8_t data[64];
  // Goes in as the capacity of the buffer and comes back as the number of bytes stored, which
  // bounds the comparison below.
  uint32_t size = sizeof data;
  ASSERT_EQ(RegQueryValue(key, "My Value\\x", &type, data, &size), kErrorSuccess);
  EXPECT_EQ(type, c.type);
  EXPECT_EQ(std::vector<uint8_t>(data, data + size), c.data);
  RegCloseKey(key);
}

// Names match after trimming blanks and ignoring case, and only the outermost pair of quotes is
// removed. A dword is hexadecimal and comes back low byte first: 2a is 42, 0, 0, 0. Anything that
// does not parse falls back to text with its prefix or quote intact; in hex:1,2,345 the last item
// is too large for a byte.
INSTANTIATE_TEST_SUITE_P(
    Lines, RegistryRead,
    ::testing::Values(StoredValue{"Quoted", "My Value\\x=\"C:/Profiles\"", kRegSz, Sz("C:/Profiles")},
                      StoredValue{"BlanksAroundName", "  my value\\X  = \"a\"", kRegSz, Sz("a")},
                      StoredValue{"InnerQuotesKept", "My Value\\x=\"say \"hi\"\"", kRegSz, Sz("say \"hi\"")},
                      StoredValue{"Dword", "My Value\\x=dword:0000002a", kRegDword, {42, 0, 0, 0}},
                      StoredValue{"Binary", "My Value\\x=hex:01,AB,ff", kRegBinary, {0x01, 0xab, 0xff}},
                      StoredValue{"EmptyBinary", "My Value\\x=hex:", kRegBinary, {}},
                      StoredValue{"RawText", "My Value\\x=raw text", kRegSz, Sz("raw text")},
                      StoredValue{"BadDwordIsText", "My Value\\x=dword:xyz", kRegSz, Sz("dword:xyz")},
                      StoredValue{"BadHexIsText", "My Value\\x=hex:1,2,345", kRegSz, Sz("hex:1,2,345")},
                      StoredValue{"LoneQuoteIsText", "My Value\\x=\"open", kRegSz, Sz("\"open")}),
    [](const auto& info) { return std::string(info.param.label); });

struct RoundTrip {
  const char* label;
  uint32_t type;
  std::vector<uint8_t> data;
  const char* line;
};

class RegistryWrite : public Registry, public ::testing::WithParamInterface<RoundTrip> {};

TEST_P(RegistryWrite, WritesAndReadsBack) {
  const RoundTrip& c = GetParam();
  const RegistryKey key = Create("Software\\Tintex");
  // For an empty vector data() may be null, so a null pointer with size 0 has to be accepted for
  // text and binary values.
  ASSERT_EQ(RegSetValue(key, "Value", c.type, c.data.data(), static_cast<uint32_t>(c.data.size())), kErrorSuccess);
  EXPECT_EQ(ReadText(store_), "[HKEY_CURRENT_USER\\Software\\Tintex]\n" + std::string(c.line) + "\n");
  uint32_t type = 0;
  uint8_t data[64];
  uint32_t size = sizeof data;
  ASSERT_EQ(RegQueryValue(key, "value", &type, data, &size), kErrorSuccess);
  EXPECT_EQ(type, c.type);
  std::vector<uint8_t> expected = c.data;
  // A query always hands back terminated text here: 'a', 'b' is written as two bytes and read as
  // three, and empty text is read as a single NUL.
  if (c.type == kRegSz && (expected.empty() || expected.back() != 0)) expected.push_back(0);
  EXPECT_EQ(std::vector<uint8_t>(data, data + size), expected);
  RegCloseKey(key);
}

// The dword bytes 2a 01 00 80 are low byte first and so print as 8000012a; the set top bit also
// shows that the number is not treated as signed.
INSTANTIATE_TEST_SUITE_P(
    Types, RegistryWrite,
    ::testing::Values(RoundTrip{"Sz", kRegSz, Sz("/usr/share/color/icc"), "Value=\"/usr/share/color/icc\""},
                      RoundTrip{"SzWithoutNul", kRegSz, {'a', 'b'}, "Value=\"ab\""},
                      RoundTrip{"EmptySz", kRegSz, {}, "Value=\"\""},
                      RoundTrip{"Dword", kRegDword, {0x2a, 0x01, 0, 0x80}, "Value=dword:8000012a"},
                      RoundTrip{"Binary", kRegBinary, {0x00, 0x10, 0xfe}, "Value=hex:00,10,fe"},
                      RoundTrip{"EmptyBinary", kRegBinary, {}, "Value=hex:"}),
    [](const auto& info) { return std::string(info.param.label); });

TEST_F(Registry, QuerySizesFollowRegQueryValueEx) {
  const RegistryKey key = Create("Software\\Tintex");
  // Six letters and the NUL make 7 bytes, the size expected from here on.
  ASSERT_EQ(RegSetValue(key, "Path", kRegSz, reinterpret_cast<const uint8_t*>("abcdef"), 7), kErrorSuccess);
  uint32_t type = 0;
  uint32_t size = 0;
  // A null buffer with a size pointer asks for the size and type alone.
  EXPECT_EQ(RegQueryValue(key, "Path", &type, nullptr, &size), kErrorSuccess);
  EXPECT_EQ(size, 7u);
  EXPECT_EQ(type, kRegSz);
  uint8_t small[4] = {};
  size = sizeof small;
  // Four bytes cannot hold seven, so the call fails but still reports the size needed for a second
  // attempt.
  EXPECT_EQ(RegQueryValue(key, "Path", &type, small, &size), kErrorMoreData);
  EXPECT_EQ(size, 7u);
  // With all outputs null the call only tests whether the value exists.
  EXPECT_EQ(RegQueryValue(key, "Path", nullptr, nullptr, nullptr), kErrorSuccess);
  // A buffer without a size is refused, since its capacity is unknown.
  EXPECT_EQ(RegQueryValue(key, "Path", &type, small, nullptr), kErrorInvalidParameter);
  // The short read left 7 here, so the capacity has to be set again before the next call.
  size = sizeof small;
  EXPECT_EQ(RegQueryValue(key, "Absent", &type, small, &size), kErrorFileNotFound);
  RegCloseKey(key);
}

TEST_F(Registry, SetReplacesTheValueAndKeepsOtherLines) {
  const std::string seed =
      "; written by hand\r\n[HKEY_CURRENT_USER\\Software\\Tintex]\r\nA=dword:00000001\r\nnote\r\n\r\n"
      "[HKEY_CURRENT_USER\\Other]\r\nA=\"keep\"\r\n";
  // WriteText does not create directories, so the parent must exist before the store is seeded.
  mkdir(dir_.File("config").c_str(), 0700);
  WriteText(store_, seed);
  const RegistryKey key = Create("Software\\Tintex");
  const uint32_t two = 2;
  // "a" finds "A" and rewrites that line where it stands, in the caller's spelling. The A below
  // the other header is left alone.
  ASSERT_EQ(RegSetValue(key, "a", kRegDword, reinterpret_cast<const uint8_t*>(&two), 4), kErrorSuccess);
  // A new value goes after the last non-blank line of its section, here "note", so the blank line
  // before the next header stays. The new line takes over the CR LF endings.
  ASSERT_EQ(RegSetValue(key, "B", kRegSz, reinterpret_cast<const uint8_t*>("x"), 2), kErrorSuccess);
  EXPECT_EQ(ReadText(store_),
            "; written by hand\r\n[HKEY_CURRENT_USER\\Software\\Tintex]\r\na=dword:00000002\r\nnote\r\nB=\"x\"\r\n\r\n"
            "[HKEY_CURRENT_USER\\Other]\r\nA=\"keep\"\r\n");
  RegCloseKey(key);
}

TEST_F(Registry, DeleteRemovesOnlyThatValue) {
  const std::string seed =
      "[HKEY_CURRENT_USER\\Software\\Tintex]\nA=\"one\"\nB=\"two\"\n\n[HKEY_CURRENT_USER\\Other]\nA=\"keep\"\n";
  mkdir(dir_.File("config").c_str(), 0700);
  WriteText(store_, seed);
  const RegistryKey key = Create("Software\\Tintex");
  EXPECT_EQ(RegDeleteValue(key, "a"), kErrorSuccess);
  EXPECT_EQ(ReadText(store_), "[HKEY_CURRENT_USER\\Software\\Tintex]\nB=\"two\"\n\n[HKEY_CURRENT_USER\\Other]\nA=\"keep\"\n");
  uint32_t type = 0, size = 0;
  EXPECT_EQ(RegQueryValue(key, "A", &type, nullptr, &size), kErrorFileNotFound);
  // The other section still has an A, so finding nothing shows that the search stops at the end of
  // this key's section.
  EXPECT_EQ(RegDeleteValue(key, "A"), kErrorFileNotFound);
  EXPECT_EQ(RegDeleteValue(key, "C"), kErrorFileNotFound);
  RegCloseKey(key);
  // B is still in the store; the call fails because the handle was closed.
  EXPECT_EQ(RegDeleteValue(key, "B"), kErrorInvalidHandle);
}

TEST_F(Registry, BadKeysAndArgumentsAreRefused) {
  const uint32_t value = 1;
  const auto* bytes = reinterpret_cast<const uint8_t*>(&value);
  uint32_t size = 4;
  uint8_t data[4];
  const RegistryKey key = Create("Software\\Tintex");
  ASSERT_EQ(RegCloseKey(key), kErrorSuccess);
  // A handle already closed, zero, a number not handed out here and a negative number. No key may
  // be opened inside the loop, or the closed number might become valid again.
  for (RegistryKey bad : {key, RegistryKey{0}, RegistryKey{12345}, RegistryKey{-1}}) {
    SCOPED_TRACE(bad);
    EXPECT_EQ(RegCloseKey(bad), kErrorInvalidHandle);
    EXPECT_EQ(RegQueryValue(bad, "x", nullptr, data, &size), kErrorInvalidHandle);
    EXPECT_EQ(RegSetValue(bad, "x", kRegDword, bytes, 4), kErrorInvalidHandle);
    // Starts at 1 to show that a failed creation resets the output to 0.
    RegistryKey child = 1;
    EXPECT_EQ(RegCreateKey(bad, "x", &child, nullptr), kErrorInvalidHandle);
    EXPECT_EQ(child, 0);
  }
  RegistryKey open = 0;
  EXPECT_EQ(RegCreateKey(kHkeyCurrentUser, nullptr, &open, nullptr), kErrorInvalidParameter);
  EXPECT_EQ(RegCreateKey(kHkeyCurrentUser, "x", nullptr, nullptr), kErrorInvalidParameter);
  // A key name is written between brackets on one line, so a closing bracket or a line break in it
  // would corrupt the header.
  EXPECT_EQ(RegCreateKey(kHkeyCurrentUser, "a]b", &open, nullptr), kErrorInvalidParameter);
  EXPECT_EQ(RegCreateKey(kHkeyCurrentUser, "a\nb", &open, nullptr), kErrorInvalidParameter);

  const RegistryKey live = Create("Software\\Tintex");
  // A dword must be exactly 4 bytes, and data may not be null when the size is not zero.
  EXPECT_EQ(RegSetValue(live, "x", kRegDword, bytes, 3), kErrorInvalidParameter);
  EXPECT_EQ(RegSetValue(live, "x", kRegDword, nullptr, 4), kErrorInvalidParameter);
  EXPECT_EQ(RegSetValue(live, "x", 7, bytes, 4), kErrorInvalidParameter);
  // The first "=" ends the name in a value line, so a name containing one could not be read back.
  EXPECT_EQ(RegSetValue(live, "x=y", kRegDword, bytes, 4), kErrorInvalidParameter);
  EXPECT_EQ(RegSetValue(live, "x", kRegSz, reinterpret_cast<const uint8_t*>("a\nb"), 4), kErrorInvalidParameter);
  // The store holds just the header from the first creation: none of the refused calls left a
  // trace.
  EXPECT_EQ(ReadText(store_), "[HKEY_CURRENT_USER\\Software\\Tintex]\n");
  EXPECT_EQ(RegCloseKey(live), kErrorSuccess);
}

TEST_F(Registry, AnUnwritableStoreFailsTheCreate) {
  // "plain" is a regular file, so no store can be created beneath it. The exact error is left
  // open; only failure and a zeroed handle are required.
  WriteText(dir_.File("plain"), "");
  ScopedEnv env("TINTEX_REGISTRY", dir_.File("plain/registry.ini").c_str());
  RegistryKey key = 1;
  EXPECT_NE(RegCreateKey(kHkeyCurrentUser, "Software\\Tintex", &key, nullptr), kErrorSuccess);
  EXPECT_EQ(key, 0);
}

TEST(RegistryLocation, FallsBackToXdgConfigHomeThenHome) {
  TempDir dir;
  ScopedEnv registry("TINTEX_REGISTRY", nullptr);
  {
    // The inner scope ends this setting before the HOME case, which would not be reached while
    // XDG_CONFIG_HOME is set.
    ScopedEnv xdg("XDG_CONFIG_HOME", dir.File("xdg").c_str());
    RegistryKey key = 0;
    ASSERT_EQ(RegCreateKey(kHkeyCurrentUser, "Software\\X", &key, nullptr), kErrorSuccess);
    RegCloseKey(key);
    EXPECT_EQ(ReadText(dir.File("xdg/tintex/registry.ini")), "[HKEY_CURRENT_USER\\Software\\X]\n");
  }
  ScopedEnv xdg("XDG_CONFIG_HOME", nullptr);
  ScopedEnv home("HOME", dir.File("home").c_str());
  RegistryKey key = 0;
  ASSERT_EQ(RegCreateKey(kHkeyCurrentUser, "Software\\H", &key, nullptr), kErrorSuccess);
  RegCloseKey(key);
  // Below HOME the path gains a ".config" level that XDG_CONFIG_HOME replaces. Neither base
  // directory exists beforehand.
  EXPECT_EQ(ReadText(dir.File("home/.config/tintex/registry.ini")), "[HKEY_CURRENT_USER\\Software\\H]\n");
}

}  // namespace
