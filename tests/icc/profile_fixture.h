// Profile files for the engine's tests: a temporary directory, files built
// byte by byte, and the engine opened on them.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "icc/profile_engine.h"
#include "tintex/profile.h"

using Bytes = std::vector<uint8_t>;

// Number i of a header's date and time (year, month, day, hours, minutes,
// seconds): six 16-bit numbers in the three words of phDateTime.
inline uint16_t DateTimeField(const PROFILEHEADER& header, int i) {
  uint16_t field;
  std::memcpy(&field, reinterpret_cast<const uint8_t*>(header.phDateTime) + 2 * i, sizeof field);
  return field;
}

// One element of a built profile.
struct BuiltElement {
  std::string signature;  // four characters
  Bytes bytes;
};

// The bytes of an ICC file: big-endian header with these fields, the tag
// table, and the elements packed after the table on 4-byte boundaries, as
// profile writers lay them out.
struct ProfileBytes {
  std::string deviceClass = "mntr";
  std::string colorSpace = "RGB ";
  std::string connectionSpace = "XYZ ";
  std::string fileSignature = "acsp";
  std::vector<BuiltElement> elements;

  Bytes Build() const;
};

// Element bytes of a given length whose content tells them apart.
Bytes Pattern(size_t length, uint8_t seed);

void PutBE32(Bytes& bytes, size_t at, uint32_t value);
uint32_t GetBE32(const Bytes& bytes, size_t at);

Bytes ReadAll(const std::string& path);

class ProfileTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  std::string PathOf(const std::string& name) const;
  std::string Write(const std::string& name, const Bytes& bytes) const;

  // Opens a file profile; the record is closed at tear-down unless the test
  // closes it (through Close).
  KuStatus Open(const std::string& path, uint32_t access, KuProfileRecord** record,
                uint32_t creation = 3);
  KuProfileRecord* OpenOk(const std::string& path, uint32_t access);
  KuProfileRecord* NewMemory();
  void Close(KuProfileRecord* record);

  // The element's bytes as the engine reads them.
  static Bytes Element(const KuProfileRecord* record, const std::string& signature);

  std::filesystem::path dir_;
  std::vector<KuProfileRecord*> open_;
};

inline uint32_t Sig(const std::string& text) {
  return uint32_t{static_cast<uint8_t>(text[0])} << 24 | uint32_t{static_cast<uint8_t>(text[1])} << 16 |
         uint32_t{static_cast<uint8_t>(text[2])} << 8 | uint32_t{static_cast<uint8_t>(text[3])};
}

inline std::string SigText(uint32_t signature) {
  return {char(signature >> 24), char(signature >> 16), char(signature >> 8), char(signature)};
}
