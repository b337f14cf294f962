// The profile engine's record of one open ICC profile, shared with the
// colour-matching module, which reads records through this header alone.
// Besides the C++ standard library it needs only the public profile types.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "tintex/profile.h"

// A four-character signature as a 32-bit number whose big-endian bytes spell
// the characters: KuSignature("desc") == 0x64657363.
constexpr uint32_t KuSignature(const char (&text)[5]) {
  return uint32_t{static_cast<uint8_t>(text[0])} << 24 | uint32_t{static_cast<uint8_t>(text[1])} << 16 |
         uint32_t{static_cast<uint8_t>(text[2])} << 8 | uint32_t{static_cast<uint8_t>(text[3])};
}

// Width of the header field that starts at a byte offset: 4 for the 32-bit
// numbers, 2 for the date and time, 1 for the reserved bytes.
constexpr size_t KuHeaderFieldWidth(size_t offset) {
  return offset < 24 ? 4 : offset < 36 ? 2 : offset < 84 ? 4 : 1;
}

// The header of a file (big-endian bytes) in host order.
inline PROFILEHEADER KuHeaderFromFileOrder(const uint8_t (&bytes)[128]) {
  uint8_t host[128];
  for (size_t at = 0; at < 128;) {
    const size_t width = KuHeaderFieldWidth(at);
    uint32_t value = 0;
    for (size_t i = 0; i < width; ++i) value = value << 8 | bytes[at + i];
    if (width == 4) {
      const uint32_t word = value;
      std::memcpy(host + at, &word, 4);
    } else if (width == 2) {
      const uint16_t half = static_cast<uint16_t>(value);
      std::memcpy(host + at, &half, 2);
    } else {
      host[at] = bytes[at];
    }
    at += width;
  }
  PROFILEHEADER header;
  std::memcpy(&header, host, 128);
  return header;
}

// A host-order header as the big-endian bytes of a file.
inline void KuHeaderToFileOrder(const PROFILEHEADER& header, uint8_t (&bytes)[128]) {
  uint8_t host[128];
  std::memcpy(host, &header, 128);
  for (size_t at = 0; at < 128;) {
    const size_t width = KuHeaderFieldWidth(at);
    uint32_t value = 0;
    if (width == 4) {
      uint32_t word;
      std::memcpy(&word, host + at, 4);
      value = word;
    } else if (width == 2) {
      uint16_t half;
      std::memcpy(&half, host + at, 2);
      value = half;
    } else {
      value = host[at];
    }
    for (size_t i = 0; i < width; ++i) bytes[at + i] = static_cast<uint8_t>(value >> (8 * (width - 1 - i)));
    at += width;
  }
}

// One entry of the tag table, in host order.
struct KuTagEntry {
  uint32_t signature;
  uint32_t offset;  // from the start of the file
  uint32_t size;    // in bytes
};
static_assert(sizeof(KuTagEntry) == 12);

// Which file, of what size and last change, a block of its bytes was read from.
struct KuFileStamp {
  uint64_t volume;
  uint64_t index;
  uint64_t size;
  uint64_t changeTime;
};

inline constexpr uint32_t kKuAccessRead = 1;
inline constexpr uint32_t kKuAccessReadWrite = 2;

// One open profile; the engine's profile handle. The record owns the table,
// the buffer array, every buffer and the path.
struct KuProfileRecord {
  intptr_t file;       // the open file; 0 for a memory profile, -1 after a failed open
  char* path;          // the file's path (NUL-terminated); null for a memory profile
  uint32_t access;     // kKuAccessRead or kKuAccessReadWrite
  PROFILEHEADER header;
  uint32_t tagCapacity;  // entries allocated in tagTable and elementData
  uint32_t tagCount;     // entries in use
  KuTagEntry* tagTable;  // sorted by offset, ascending
  // Parallel to tagTable: the element's bytes in file byte order (exactly
  // size bytes), or null while the element lives only in the file.
  uint8_t** elementData;
  // The engine's own, parallel to tagTable: 1 when the element was sized or
  // stored since the last write-back and must be written; an element read
  // into memory for the colour-matching module only is not written back.
  uint8_t* elementChanged;
  uint8_t dirty;  // something was stored since the last write-back
  // The engine's own: the size of the file the table was read from. An
  // element that claims bytes beyond it cannot be read.
  uint32_t fileSize;
  // The engine's own: where the file stands after its last transfer, -1 when
  // unknown; spares a seek between adjacent elements.
  mutable int64_t filePosition;
  // Makes elementData[index] resident (read from the file); 1 on success. Set by the engine.
  uint8_t (*loadElement)(KuProfileRecord* record, uint32_t index);
  // The engine's own: the file bytes last read ahead, from readAheadStart.
  mutable uint8_t* readAhead;
  mutable uint32_t readAheadStart;
  mutable uint32_t readAheadLength;
  mutable KuFileStamp readAheadStamp;
};

// Index of the entry with a signature, or -1 when the table has none.
inline ptrdiff_t KuProfileFindTag(const KuProfileRecord& record, uint32_t signature) {
  for (uint32_t i = 0; i < record.tagCount; ++i) {
    if (record.tagTable[i].signature == signature) return static_cast<ptrdiff_t>(i);
  }
  return -1;
}
