#include "icc/profile_fixture.h"

#include <stdlib.h>

#include <algorithm>
#include <fstream>
#include <iterator>

void PutBE32(Bytes& bytes, size_t at, uint32_t value) {
  for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<uint8_t>(value >> (24 - 8 * i));
}

uint32_t GetBE32(const Bytes& bytes, size_t at) {
  return uint32_t{bytes[at]} << 24 | uint32_t{bytes[at + 1]} << 16 | uint32_t{bytes[at + 2]} << 8 |
         bytes[at + 3];
}

Bytes Pattern(size_t length, uint8_t seed) {
  Bytes bytes(length);
  for (size_t i = 0; i < length; ++i) bytes[i] = static_cast<uint8_t>(seed + 7 * i);
  return bytes;
}

Bytes ProfileBytes::Build() const {
  const size_t tableEnd = 132 + 12 * elements.size();
  Bytes bytes(tableEnd, 0);
  PutBE32(bytes, 8, 0x02100000);
  PutBE32(bytes, 12, Sig(deviceClass));
  PutBE32(bytes, 16, Sig(colorSpace));
  PutBE32(bytes, 20, Sig(connectionSpace));
  PutBE32(bytes, 36, Sig(fileSignature));
  PutBE32(bytes, 128, static_cast<uint32_t>(elements.size()));
  for (size_t i = 0; i < elements.size(); ++i) {
    const size_t offset = bytes.size();
    PutBE32(bytes, 132 + 12 * i, Sig(elements[i].signature));
    PutBE32(bytes, 136 + 12 * i, static_cast<uint32_t>(offset));
    PutBE32(bytes, 140 + 12 * i, static_cast<uint32_t>(elements[i].bytes.size()));
    bytes.insert(bytes.end(), elements[i].bytes.begin(), elements[i].bytes.end());
    bytes.resize((bytes.size() + 3) & ~size_t{3}, 0);
  }
  PutBE32(bytes, 0, static_cast<uint32_t>(bytes.size()));
  return bytes;
}

void ProfileTest::SetUp() {
  std::string pattern = (std::filesystem::temp_directory_path() / "tintex-icc-XXXXXX").string();
  ASSERT_NE(mkdtemp(pattern.data()), nullptr);
  dir_ = pattern;
}

void ProfileTest::TearDown() {
  for (KuProfileRecord* record : open_) KuProfileClose(record);
  std::error_code ignored;
  std::filesystem::remove_all(dir_, ignored);
}

std::string ProfileTest::PathOf(const std::string& name) const { return (dir_ / name).string(); }

std::string ProfileTest::Write(const std::string& name, const Bytes& bytes) const {
  const std::string path = PathOf(name);
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  return path;
}

Bytes ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

KuStatus ProfileTest::Open(const std::string& path, uint32_t access, KuProfileRecord** record,
                           uint32_t creation) {
  PROFILE profile{kKuProfileFile, const_cast<char*>(path.c_str()), static_cast<uint32_t>(path.size() + 1)};
  const KuStatus status = KuProfileOpen(profile, access, creation, record);
  if (*record != nullptr) open_.push_back(*record);
  return status;
}

KuProfileRecord* ProfileTest::OpenOk(const std::string& path, uint32_t access) {
  KuProfileRecord* record = nullptr;
  EXPECT_EQ(Open(path, access, &record), kKuOk) << path;
  return record;
}

KuProfileRecord* ProfileTest::NewMemory() {
  PROFILE profile{kKuProfileMemory, nullptr, 0};
  KuProfileRecord* record = nullptr;
  EXPECT_EQ(KuProfileOpen(profile, kKuAccessReadWrite, 0, &record), kKuOk);
  if (record != nullptr) open_.push_back(record);
  return record;
}

void ProfileTest::Close(KuProfileRecord* record) {
  EXPECT_EQ(KuProfileClose(record), kKuOk);
  open_.erase(std::remove(open_.begin(), open_.end(), record), open_.end());
}

Bytes ProfileTest::Element(const KuProfileRecord* record, const std::string& signature) {
  uint32_t size = 0;
  EXPECT_EQ(KuProfileGetElement(record, Sig(signature), 0, &size, nullptr), kKuOk) << signature;
  Bytes bytes(size);
  if (size == 0) return bytes;
  EXPECT_EQ(KuProfileGetElement(record, Sig(signature), 0, &size, bytes.data()), kKuOk) << signature;
  bytes.resize(size);
  return bytes;
}
