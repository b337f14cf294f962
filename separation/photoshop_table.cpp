// The files Photoshop saves separation tables in: a bare table, the skipped
// block alone, or a header announcing a table and the skipped block, followed
// by an optional gamut part.
#include <cstdint>

#include "separation/separation.h"

namespace {

constexpr uint32_t kHeaderSize = 4;

std::unique_ptr<uint8_t[]> ReadBlock(KoFile& file, uint32_t size) {
  auto block = std::make_unique<uint8_t[]>(size);
  file.Read(block.get(), size);
  return block;
}

}  // namespace

KaPhotoshopTables KaReadPhotoshopTables(KoFile& file) {
  KaPhotoshopTables tables;
  // Reading a table must not leave a new file behind where none was.
  file.OpenExisting();
  const uint32_t size = file.GetSize();
  if (size == kKaSepBareTableSize) {
    tables.separation = ReadBlock(file, KaSepPhotoshop::kTableSize);
  } else if (size != kKaSepSkippedBlockSize) {
    uint8_t header[kHeaderSize];
    file.Read(header, kHeaderSize);
    // Signed, so that a file that grew after it was measured cannot make the
    // remainder wrap around.
    int64_t remaining = int64_t{size} - kHeaderSize;
    if (header[2] != 0) {
      tables.separation = ReadBlock(file, KaSepPhotoshop::kTableSize);
      remaining -= KaSepPhotoshop::kTableSize;
    }
    if (header[3] != 0) {
      file.Skip(static_cast<int32_t>(kKaSepSkippedBlockSize));
      remaining -= kKaSepSkippedBlockSize;
    }
    if (remaining >= kKaSepGamutPartSize) {
      uint8_t flag[2];
      file.Read(flag, 1);
      if (flag[0] != 0) {
        file.Read(flag + 1, 1);
        tables.gamut = ReadBlock(file, KaSepPhotoshop::kGamutSize);
      }
    }
  }
  file.Close();
  return tables;
}
