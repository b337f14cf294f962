// Fuzzes the reading of Photoshop separation tables and the separations
// through them. The input describes a file: its first byte picks a size near
// the boundary of a layout (or, with its top bit set, the rest of the input is
// the file as it is), its second byte moves the size by -8 to +7, and the rest
// of the input, repeated, fills the file. A few colours are then separated.
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "separation/separation.h"

namespace {

class FuzzSeparator : public KaSepPhotoshop {
 public:
  using KaSepPhotoshop::LabToSeparation;
};

// A file of this process's own, in $TMPDIR (a memory file system makes the
// runs faster) or else /tmp.
const std::string& FilePath() {
  static const std::string path = [] {
    const char* directory = std::getenv("TMPDIR");
    std::string pattern = std::string(directory != nullptr && *directory != '\0' ? directory : "/tmp") +
                          "/tintex-separation-fuzz-XXXXXX";
    if (mkdtemp(pattern.data()) == nullptr) std::abort();
    return pattern + "/table.ps";
  }();
  return path;
}

constexpr uint32_t kHeader = 4;
constexpr uint32_t kTable = KaSepPhotoshop::kTableSize;
constexpr uint32_t kSkipped = kKaSepSkippedBlockSize;
constexpr uint32_t kGamut = kKaSepGamutPartSize;
constexpr uint32_t kSizes[] = {
    0,
    kHeader,
    kTable,
    kSkipped,
    kHeader + kTable,
    kHeader + kSkipped,
    kHeader + kGamut,
    kHeader + kTable + kGamut,
    kHeader + kSkipped + kGamut,
    kHeader + kTable + kSkipped,
    kHeader + kTable + kSkipped + kGamut,
};

std::vector<uint8_t> FileOf(const uint8_t* data, size_t size) {
  if (size < 2 || (data[0] & 0x80) != 0) return std::vector<uint8_t>(data + (size > 0 ? 1 : 0), data + size);
  const int64_t wanted = int64_t{kSizes[data[0] % (sizeof kSizes / sizeof kSizes[0])]} + (data[1] % 16) - 8;
  std::vector<uint8_t> file(static_cast<size_t>(wanted < 0 ? 0 : wanted), 0);
  if (size > 2) {
    for (size_t i = 0; i < file.size(); ++i) file[i] = data[2 + i % (size - 2)];
  }
  return file;
}

void Check(bool condition) {
  if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::vector<uint8_t> file = FileOf(data, size);
  FILE* out = std::fopen(FilePath().c_str(), "wb");
  if (out == nullptr) std::abort();
  if (!file.empty() && std::fwrite(file.data(), 1, file.size(), out) != file.size()) std::abort();
  std::fclose(out);

  FuzzSeparator separator;
  try {
    separator.IKaSepPhotoshop(FilePath().c_str(), 0, 0);
  } catch (const KoFileException& exception) {
    Check(exception.GetNumber() == KoFile::kErrorRead);
    return 0;
  }
  const KaLabColor colors[] = {{0, -128, -128},   {100, 127, 127}, {50, 0, 0},           {99.9f, -0.9f, 127.5f},
                               {-10, 300, -300}, {NAN, NAN, NAN}, {12.5f, 33.3f, -77.7f}};
  for (const KaLabColor& lab : colors) {
    KaSeparationColor4 inks;
    uint8_t inGamut = 0xEE;
    separator.LabToSeparation(&lab, &inks, &inGamut);
    Check(inGamut <= 1);
    for (float ink : {inks.c, inks.m, inks.y, inks.k}) Check(ink >= 0.0f && ink <= 1.0f);
  }
  KaSepPhotoshop copy(separator);
  Check(copy.GamutCheckAvailable() == separator.GamutCheckAvailable());
  Check(copy.GetForwardIsDefault() == separator.GetForwardIsDefault());
  return 0;
}
