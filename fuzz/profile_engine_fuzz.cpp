// Fuzzes the profile engine: the input becomes a profile file that is opened,
// read tag by tag, validated, then stored into and written back on a copy.
// Tags that nothing touched must read back unchanged from the written copy.
#include <stdlib.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "icc/profile_engine.h"

namespace {

char gDirectory[] = "/tmp/tintex-profile-fuzz-XXXXXX";
std::string gInput;
std::string gCopy;

void RemoveFiles() {
  unlink(gInput.c_str());
  unlink(gCopy.c_str());
  rmdir(gDirectory);
}

void Prepare() {
  static const bool prepared = [] {
    if (mkdtemp(gDirectory) == nullptr) abort();
    gInput = std::string(gDirectory) + "/input.icc";
    gCopy = std::string(gDirectory) + "/copy.icc";
    std::atexit(RemoveFiles);
    return true;
  }();
  (void)prepared;
}

void WriteFile(const std::string& path, const uint8_t* data, size_t size) {
  FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) abort();
  if (size > 0 && std::fwrite(data, 1, size, file) != size) abort();
  std::fclose(file);
}

KuProfileRecord* Open(const std::string& path, uint32_t access) {
  PROFILE profile{kKuProfileFile, const_cast<char*>(path.c_str()), static_cast<uint32_t>(path.size() + 1)};
  KuProfileRecord* record = nullptr;
  const KuStatus status = KuProfileOpen(profile, access, 3, &record);
  if ((status == kKuOk) != (record != nullptr)) abort();
  return record;
}

struct Tag {
  KuTagEntry entry;
  std::vector<uint8_t> bytes;
};

std::vector<Tag> ReadTags(const KuProfileRecord* record) {
  std::vector<Tag> tags;
  for (uint32_t i = 0; i < record->tagCount; ++i) {
    Tag tag{record->tagTable[i], {}};
    uint32_t size = 0;
    if (KuProfileGetElement(record, tag.entry.signature, 0, &size, nullptr) != kKuOk) abort();
    tag.bytes.resize(size);
    uint32_t count = size;
    if (size > 0 && KuProfileGetElement(record, tag.entry.signature, 0, &count, tag.bytes.data()) != kKuOk) abort();
    if (count != size) abort();
    tags.push_back(std::move(tag));
  }
  return tags;
}

bool Overlap(const KuTagEntry& a, const KuTagEntry& b) {
  return a.offset < uint64_t{b.offset} + b.size && b.offset < uint64_t{a.offset} + a.size;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Prepare();
  WriteFile(gInput, data, size);
  KuProfileRecord* record = Open(gInput, kKuAccessRead);
  if (record == nullptr) return 0;
  const std::vector<Tag> tags = ReadTags(record);
  uint8_t valid = 0;
  PROFILEHEADER header;
  if (KuProfileIsValid(record, &valid) != kKuOk || KuProfileGetHeader(record, &header) != kKuOk) abort();
  if (KuProfileClose(record) != kKuOk) abort();

  WriteFile(gCopy, data, size);
  record = Open(gCopy, kKuAccessReadWrite);
  if (record == nullptr) abort();
  // Store the first element unchanged, and a new one whose size comes from the input.
  const std::vector<uint8_t> added(size % 61 + 1, static_cast<uint8_t>(size));
  std::vector<KuTagEntry> touched;
  if (!tags.empty() && !tags[0].bytes.empty()) {
    const Tag& first = tags[0];
    if (KuProfileSetElement(record, first.entry.signature, 0, static_cast<uint32_t>(first.bytes.size()),
                            first.bytes.data()) != kKuOk) {
      abort();
    }
    touched.push_back(first.entry);
  }
  const uint32_t addedSignature = 0x667A7A7A;  // "fzzz"
  // An input that already holds the signature is stored into, and so are the
  // elements that overlap it.
  for (const Tag& tag : tags) {
    if (tag.entry.signature == addedSignature) touched.push_back(tag.entry);
  }
  const KuStatus stored =
      KuProfileSetElement(record, addedSignature, 0, static_cast<uint32_t>(added.size()), added.data());
  const KuStatus updated = KuProfileUpdate(record);
  if (KuProfileClose(record) != kKuOk) abort();
  if (stored != kKuOk || updated != kKuOk) return 0;

  record = Open(gCopy, kKuAccessRead);
  if (record == nullptr) abort();
  for (const Tag& tag : tags) {
    // Lookups find the first entry of a signature, which a move may change.
    size_t occurrences = 0;
    for (const Tag& other : tags) occurrences += other.entry.signature == tag.entry.signature;
    bool shared = false;
    for (const KuTagEntry& t : touched) shared = shared || Overlap(t, tag.entry);
    if (shared || occurrences > 1 || tag.entry.signature == addedSignature) continue;
    std::vector<uint8_t> again(tag.bytes.size());
    uint32_t count = static_cast<uint32_t>(again.size());
    if (count > 0 && KuProfileGetElement(record, tag.entry.signature, 0, &count, again.data()) != kKuOk) abort();
    if (count != again.size() || again != tag.bytes) abort();
  }
  // The stored entry is the one lookups find unless the input held the signature twice.
  size_t held = 0;
  for (const Tag& tag : tags) held += tag.entry.signature == addedSignature;
  uint32_t count = static_cast<uint32_t>(added.size());
  std::vector<uint8_t> again(count);
  if (KuProfileGetElement(record, addedSignature, 0, &count, again.data()) != kKuOk) abort();
  if (held < 2 && again != added) abort();
  KuProfileClose(record);
  return 0;
}
