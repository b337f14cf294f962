// Fuzzes the profile engine: the input becomes a profile file that is opened,
// read tag by tag and validated; then, on a copy, every element is read into
// memory as the colour-matching module does, one tag is stored into (a tag
// that shares its element with others when there is one) together with a new
// one, and the copy is written back. Every element that was not stored into
// must read back from the written copy byte for byte as before, siblings of
// the stored tag included.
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
  bool readable;  // false for an element that runs past the end of the file
  std::vector<uint8_t> bytes;
};

std::vector<Tag> ReadTags(const KuProfileRecord* record, size_t fileSize) {
  std::vector<Tag> tags;
  for (uint32_t i = 0; i < record->tagCount; ++i) {
    Tag tag{record->tagTable[i], true, {}};
    uint32_t size = 0;
    if (KuProfileGetElement(record, tag.entry.signature, 0, &size, nullptr) != kKuOk) abort();
    tag.bytes.resize(size);
    uint32_t count = size;
    const KuStatus read = size > 0 ? KuProfileGetElement(record, tag.entry.signature, 0, &count, tag.bytes.data()) : kKuOk;
    // Only an element cut short by the end of the file fails to read, and then
    // its reads fail whole. Lookups find the first entry of a signature.
    const KuTagEntry& found = record->tagTable[KuProfileFindTag(*record, tag.entry.signature)];
    const bool cutShort = uint64_t{found.offset} + found.size > fileSize;
    if ((read != kKuOk) != (cutShort && size > 0)) abort();
    if (read == kKuOk && count != size) abort();
    tag.readable = read == kKuOk;
    tags.push_back(std::move(tag));
  }
  return tags;
}

bool Overlap(const KuTagEntry& a, const KuTagEntry& b) {
  return a.size > 0 && b.size > 0 && a.offset < uint64_t{b.offset} + b.size && b.offset < uint64_t{a.offset} + a.size;
}

size_t Occurrences(const std::vector<Tag>& tags, uint32_t signature) {
  size_t count = 0;
  for (const Tag& tag : tags) count += tag.entry.signature == signature;
  return count;
}

constexpr uint32_t kAddedSignature = 0x667A7A7A;  // "fzzz", stored anew in every run

// The tag to store into: the first readable one whose element another tag
// shares, else the first readable one; tags.size() when there is none.
size_t Target(const std::vector<Tag>& tags) {
  size_t first = tags.size();
  for (size_t i = 0; i < tags.size(); ++i) {
    if (!tags[i].readable || tags[i].bytes.empty() || Occurrences(tags, tags[i].entry.signature) > 1 ||
        tags[i].entry.signature == kAddedSignature) {
      continue;
    }
    if (first == tags.size()) first = i;
    for (size_t j = 0; j < tags.size(); ++j) {
      if (j != i && Overlap(tags[i].entry, tags[j].entry)) return i;
    }
  }
  return first;
}

std::vector<uint8_t> ReadBack(const KuProfileRecord* record, uint32_t signature, size_t size) {
  std::vector<uint8_t> bytes(size);
  uint32_t count = static_cast<uint32_t>(size);
  if (size > 0 && KuProfileGetElement(record, signature, 0, &count, bytes.data()) != kKuOk) abort();
  if (count != size) abort();
  return bytes;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Prepare();
  WriteFile(gInput, data, size);
  KuProfileRecord* record = Open(gInput, kKuAccessRead);
  if (record == nullptr) return 0;
  const std::vector<Tag> tags = ReadTags(record, size);
  uint8_t valid = 0;
  PROFILEHEADER header;
  if (KuProfileIsValid(record, &valid) != kKuOk || KuProfileGetHeader(record, &header) != kKuOk) abort();
  if (KuProfileClose(record) != kKuOk) abort();

  WriteFile(gCopy, data, size);
  record = Open(gCopy, kKuAccessReadWrite);
  if (record == nullptr) abort();
  // As a transform made from the profile would: every element into memory.
  for (uint32_t i = 0; i < record->tagCount; ++i) record->loadElement(record, i);

  // The target becomes smaller, stays as large or grows, by the input's size.
  const size_t target = Target(tags);
  std::vector<uint8_t> stored;
  if (target < tags.size()) {
    const std::vector<uint8_t>& old = tags[target].bytes;
    const size_t length = size % 3 == 0 ? (old.size() + 1) / 2 : size % 3 == 1 ? old.size() : old.size() + 1 + size % 97;
    stored.assign(length, 0);
    for (size_t i = 0; i < length; ++i) stored[i] = static_cast<uint8_t>((i < old.size() ? old[i] : 0) ^ 0xA5);
    if (KuProfileSetElement(record, tags[target].entry.signature, 0, static_cast<uint32_t>(length), stored.data()) !=
        kKuOk) {
      stored.clear();
    }
  }
  const std::vector<uint8_t> added(size % 61 + 1, static_cast<uint8_t>(size));
  const KuStatus addedStatus =
      KuProfileSetElement(record, kAddedSignature, 0, static_cast<uint32_t>(added.size()), added.data());
  const KuStatus updated = KuProfileUpdate(record);
  if (KuProfileClose(record) != kKuOk) abort();
  if (updated != kKuOk) return 0;

  record = Open(gCopy, kKuAccessRead);
  if (record == nullptr) abort();
  for (size_t i = 0; i < tags.size(); ++i) {
    const Tag& tag = tags[i];
    // Lookups find the first entry of a signature, which a move may change.
    if (i == target || !tag.readable || Occurrences(tags, tag.entry.signature) > 1 ||
        tag.entry.signature == kAddedSignature) {
      continue;
    }
    if (ReadBack(record, tag.entry.signature, tag.bytes.size()) != tag.bytes) abort();
  }
  if (!stored.empty() && ReadBack(record, tags[target].entry.signature, stored.size()) != stored) abort();
  if (addedStatus == kKuOk && Occurrences(tags, kAddedSignature) < 2 &&
      ReadBack(record, kAddedSignature, added.size()) != added) {
    abort();
  }
  KuProfileClose(record);
  return 0;
}
