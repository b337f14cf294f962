#include "record_builder.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>

namespace {

uint32_t Big32(const Bytes& bytes, size_t at) {
  return uint32_t{bytes[at]} << 24 | uint32_t{bytes[at + 1]} << 16 | uint32_t{bytes[at + 2]} << 8 | bytes[at + 3];
}

PROFILEHEADER IdentityHeader(uint32_t cmmType, uint32_t colorSpace, uint32_t intent) {
  PROFILEHEADER header{};
  header.phSize = 128;
  header.phCMMType = cmmType;
  header.phVersion = 0x02000000;
  header.phClass = KuSignature("spac");
  header.phDataColorSpace = colorSpace;
  header.phConnectionSpace = colorSpace;
  const uint16_t now[6] = {2024, 5, 17, 12, 30, 0};
  std::memcpy(header.phDateTime, now, sizeof now);
  header.phSignature = KuSignature("acsp");
  header.phPlatform = KuSignature("MSFT");
  header.phManufacturer = KuSignature("kuCM");
  header.phRenderingIntent = intent;
  header.phIlluminant = {63190, 65536, 54061};
  header.phCreator = cmmType;
  return header;
}

Bytes Copyright() {
  const std::string notice = "Copyright Vantor test";
  Bytes bytes = {'t', 'e', 'x', 't', 0, 0, 0, 0};
  bytes.insert(bytes.end(), notice.begin(), notice.end());
  bytes.push_back(0);
  bytes.push_back(0);
  return bytes;
}

// The profile API's standard elements: white point (D50) and copyright.
std::unique_ptr<TestRecord> InitProfile(uint32_t cmmType, uint32_t colorSpace, uint32_t intent) {
  auto profile = std::make_unique<TestRecord>();
  profile->record.header = IdentityHeader(cmmType, colorSpace, intent);
  profile->record.access = kKuAccessReadWrite;
  profile->Add(KuSignature("wtpt"), XYZElement(63190, 65536, 54061));
  profile->Add(KuSignature("cprt"), Copyright());
  return profile;
}

// lut16 from three channels to three: identity matrix, tables and grid.
Bytes IdentityLut() {
  Bytes bytes = Lut16FromThree(3, 2);
  for (int point = 0; point < 8; ++point) {
    for (int channel = 0; channel < 3; ++channel) PutBig16(bytes, (point >> (2 - channel)) & 1 ? 65535 : 0);
  }
  AppendIdentityTables(bytes, 3);
  return bytes;
}

// "desc" for a one-character name.
Bytes Description(char name) {
  Bytes bytes = {'d', 'e', 's', 'c', 0, 0, 0, 0};
  PutBig32(bytes, 2);
  bytes.push_back(static_cast<uint8_t>(name));
  bytes.push_back(0);
  PutBig32(bytes, 0);
  PutBig32(bytes, 2);
  PutBig16(bytes, static_cast<uint8_t>(name));
  PutBig16(bytes, 0);
  bytes.resize(bytes.size() + 72, 0);
  return bytes;
}

}  // namespace

void PutBig16(Bytes& bytes, uint16_t value) {
  bytes.push_back(static_cast<uint8_t>(value >> 8));
  bytes.push_back(static_cast<uint8_t>(value));
}

void PutBig32(Bytes& bytes, uint32_t value) {
  for (int shift = 24; shift >= 0; shift -= 8) bytes.push_back(static_cast<uint8_t>(value >> shift));
}

Bytes Lut16FromThree(uint8_t outputChannels, uint8_t gridPoints) {
  Bytes bytes = {'m', 'f', 't', '2', 0, 0, 0, 0, 3, outputChannels, gridPoints, 0};
  for (int row = 0; row < 3; ++row) {
    for (int column = 0; column < 3; ++column) PutBig32(bytes, row == column ? 0x10000 : 0);
  }
  PutBig16(bytes, 2);  // input table entries
  PutBig16(bytes, 2);  // output table entries
  AppendIdentityTables(bytes, 3);
  return bytes;
}

void AppendIdentityTables(Bytes& bytes, int channels) {
  for (int channel = 0; channel < channels; ++channel) {
    PutBig16(bytes, 0);
    PutBig16(bytes, 65535);
  }
}

Bytes XYZElement(int32_t x, int32_t y, int32_t z) {
  Bytes bytes = {'X', 'Y', 'Z', ' ', 0, 0, 0, 0};
  for (const int32_t value : {x, y, z}) PutBig32(bytes, static_cast<uint32_t>(value));
  return bytes;
}

void TestRecord::Sync() {
  data.resize(elements.size());
  for (size_t i = 0; i < elements.size(); ++i) data[i] = resident[i] ? elements[i].data() : nullptr;
  record.tagCount = static_cast<uint32_t>(table.size());
  record.tagCapacity = record.tagCount;
  record.tagTable = table.empty() ? nullptr : table.data();
  record.elementData = data.empty() ? nullptr : data.data();
}

int TestRecord::Find(uint32_t signature) const {
  for (size_t i = 0; i < table.size(); ++i) {
    if (table[i].signature == signature) return static_cast<int>(i);
  }
  return -1;
}

void TestRecord::Add(uint32_t signature, Bytes bytes) {
  uint32_t end = 512;
  if (!table.empty()) end = (table.back().offset + table.back().size + 3) & ~3u;
  table.push_back({signature, end, static_cast<uint32_t>(bytes.size())});
  elements.push_back(std::move(bytes));
  resident.push_back(true);
  Sync();
}

void TestRecord::Remove(uint32_t signature) {
  const int index = Find(signature);
  if (index < 0) return;
  table.erase(table.begin() + index);
  elements.erase(elements.begin() + index);
  resident.erase(resident.begin() + index);
  Sync();
}

std::unique_ptr<TestRecord> ParseProfile(const Bytes& bytes) {
  if (bytes.size() < 132) return nullptr;
  const uint64_t count = Big32(bytes, 128);
  if (132 + 12 * count > bytes.size()) return nullptr;
  auto profile = std::make_unique<TestRecord>();
  uint8_t header[128];
  std::copy_n(bytes.begin(), 128, header);
  profile->record.header = KuHeaderFromFileOrder(header);
  profile->record.access = kKuAccessRead;
  std::vector<KuTagEntry> entries;
  for (uint64_t i = 0; i < count; ++i) {
    const size_t at = 132 + 12 * i;
    entries.push_back({Big32(bytes, at), Big32(bytes, at + 4), Big32(bytes, at + 8)});
  }
  std::stable_sort(entries.begin(), entries.end(),
                   [](const KuTagEntry& a, const KuTagEntry& b) { return a.offset < b.offset; });
  for (const KuTagEntry& entry : entries) {
    const bool inside = uint64_t{entry.offset} + entry.size <= bytes.size();
    profile->table.push_back(entry);
    profile->elements.push_back(inside ? Bytes(bytes.begin() + entry.offset,
                                               bytes.begin() + entry.offset + entry.size)
                                       : Bytes());
    profile->resident.push_back(inside);
  }
  profile->Sync();
  return profile;
}

Bytes ReadFile(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

std::unique_ptr<TestRecord> LoadProfile(const std::string& path) { return ParseProfile(ReadFile(path)); }

std::unique_ptr<TestRecord> LutIdentity(uint32_t colorSpace) {
  auto profile = InitProfile(KuSignature("appl"), colorSpace, 0);
  profile->Add(KuSignature("A2B0"), IdentityLut());
  profile->Add(KuSignature("B2A0"), IdentityLut());
  profile->Add(KuSignature("desc"), Description('a'));
  return profile;
}

std::unique_ptr<TestRecord> MRGBIdentity() { return InitProfile(KuSignature("kuCM"), KuSignature("mRGB"), 3); }

Bytes IccBytes(const TestRecord& profile) {
  uint8_t header[128];
  KuHeaderToFileOrder(profile.record.header, header);
  Bytes bytes(header, header + 128);
  PutBig32(bytes, static_cast<uint32_t>(profile.table.size()));
  uint32_t offset = static_cast<uint32_t>(132 + 12 * profile.table.size());
  for (size_t i = 0; i < profile.table.size(); ++i) {
    PutBig32(bytes, profile.table[i].signature);
    PutBig32(bytes, offset);
    PutBig32(bytes, static_cast<uint32_t>(profile.elements[i].size()));
    offset += (static_cast<uint32_t>(profile.elements[i].size()) + 3) & ~3u;
  }
  for (const Bytes& element : profile.elements) {
    bytes.insert(bytes.end(), element.begin(), element.end());
    bytes.resize((bytes.size() + 3) & ~size_t{3});
  }
  const auto size = static_cast<uint32_t>(bytes.size());
  for (int i = 0; i < 4; ++i) bytes[i] = static_cast<uint8_t>(size >> (24 - 8 * i));
  return bytes;
}
