// The profile API's tests: the engine route with every message box captured,
// a temporary directory that is also the library directory (where a test may
// install a colour-matching stand-in), and profiles closed at tear-down.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <deque>
#include <filesystem>
#include <string>
#include <vector>

#include "icc/profile_fixture.h"  // Bytes, Sig and the big-endian helpers
#include "icc/profile_record.h"
#include "stand_in_log.h"
#include "tintex/profile.h"

class ProfileApiTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  std::string PathOf(const std::string& name) const;
  // A PROFILE naming a file; the path lives as long as the test.
  PROFILE Location(const std::string& name);

  // Opened profiles are closed at tear-down unless the test closes them.
  HPROFILE NewMemory();
  HPROFILE Keep(HPROFILE profile);
  void Close(HPROFILE profile);

  // The element's bytes as stored (profile byte order).
  static Bytes Element(HPROFILE profile, uint32_t tag);
  // Stores raw element bytes.
  static void Store(HPROFILE profile, uint32_t tag, const Bytes& bytes);

  std::vector<std::string> Captions() const;

  std::filesystem::path dir_;
  std::deque<std::string> paths_;  // stable: PROFILE records point into them
  std::vector<HPROFILE> open_;
  std::vector<std::string> captions_;
};

// The stand-in colour-matching module installed beside the library, with its
// call log and the answers it gives.
class WithColourMatching : public ProfileApiTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  StandInLog& Log() const;
  void SetTransform(uintptr_t handle) const;
  void SetOutOfGamut(uint32_t index) const;

 private:
  void* module_ = nullptr;
};

inline uint16_t GetBE16(const Bytes& bytes, size_t at) {
  return static_cast<uint16_t>(bytes[at] << 8 | bytes[at + 1]);
}
