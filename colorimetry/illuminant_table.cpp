// The process-wide illuminant table: the built-in D65 and D50, then the *.CSI
// files beside the library in the order the directory lists them.
#include <cstdlib>
#include <cstring>
#include <string>

#include "colorimetry/colorimetry.h"
#include "colorimetry/illuminant_text.h"
#include "foundation/foundation.h"
#include "platform/platform.h"

namespace {

struct Illuminant {
  char tag[kKaNameSize];
  KaIlluminantText text;  // its spectrum normalised to a largest sample of 1
};

constexpr uint16_t kInitialCapacity = 16;
constexpr uint16_t kGrowth = 4;

Illuminant* gTable = nullptr;
uint16_t gCount = 0;
uint16_t gCapacity = 0;

// Copies at most 31 characters and a NUL.
void CopyText(char* destination, const char* source) {
  size_t length = 0;
  while (length < kKaNameSize - 1 && source[length] != '\0') ++length;
  std::memcpy(destination, source, length);
  destination[length] = '\0';
}

// Divides by the largest sample, the search starting from 0; false (and the
// samples as they were) when no sample is positive.
bool Normalise(float* spectrum) {
  float largest = 0.0f;
  for (int i = 0; i < kKaSpectrumSamples; ++i) {
    if (spectrum[i] > largest) largest = spectrum[i];
  }
  if (!(largest > 0.0f)) return false;
  for (int i = 0; i < kKaSpectrumSamples; ++i) spectrum[i] /= largest;
  return true;
}

// Count and capacity are 16-bit: a table whose next step would pass 65535
// entries cannot grow, and must not wrap.
bool Full() { return gCount == gCapacity && gCapacity > UINT16_MAX - kGrowth; }

// Room for one more entry.
bool MakeRoom() {
  if (gCount < gCapacity) return true;
  if (Full()) return false;
  const uint16_t capacity = static_cast<uint16_t>(gCapacity + kGrowth);
  void* grown = std::realloc(gTable, capacity * sizeof(Illuminant));
  if (grown == nullptr) return false;
  gTable = static_cast<Illuminant*>(grown);
  gCapacity = capacity;
  return true;
}

// Parses a NUL-terminated CIEI text into the next entry under the tag; false
// leaves the count as it was.
bool AddEntry(const char* tag, const char* text) {
  if (!MakeRoom()) return false;
  Illuminant& entry = gTable[gCount];
  if (!KaReadIlluminantText(text, &entry.text) || !Normalise(entry.text.spectrum)) return false;
  CopyText(entry.tag, tag);
  ++gCount;
  return true;
}

bool AddBuiltIn(const char* tag) {
  platform::ResourceData resource;
  if (!platform::FindResource(platform::ThisModule(), platform::kResourceIlluminant, tag, &resource)) return false;
  if (resource.size == 0 || std::memchr(resource.data, '\0', resource.size) == nullptr) return false;
  return AddEntry(tag, resource.data);
}

// Whether an illuminant has a white under every built-in observer.
bool GivesUsableWhites(const float* spectrum) {
  float observer[3 * kKaSpectrumSamples];
  for (const char* name : {"CIE1931", "CIE1964"}) {
    if (KaReadBuiltInObserver(name, observer) && !KaGivesUsableWhite(observer, spectrum)) return false;
  }
  return true;
}

// A file's entry; the tag is its name up to the last ".". A file that cannot
// be read or parsed is skipped; one whose white would be unusable (not finite
// and positive) is skipped with a message.
void AddFile(const KoString& directory, const char* fileName) {
  KoString path(directory);
  const char separator[] = {platform::kPathSeparator, '\0'};
  path.Append(separator);
  path.Append(fileName);
  std::string text;
  try {
    text = KoReadDataFile(path);
  } catch (KoException&) {
    return;
  }
  const std::string name(fileName);
  if (!AddEntry(name.substr(0, name.rfind('.')).c_str(), text.c_str())) return;
  if (!GivesUsableWhites(gTable[gCount - 1].text.spectrum)) {
    --gCount;
    KoDataFileException(path, KoDataFileException::kUnusableWhite).ReportError();
  }
}

void AddFiles(const KoString& directory) {
  const std::string pattern = std::string(directory.GetText()) + platform::kPathSeparator + "*.CSI";
  platform::FindData found;
  const platform::FindHandle search = platform::FindFirstFile(pattern.c_str(), &found);
  if (search == platform::kInvalidFind) return;
  do {
    if (Full()) break;  // the files still listed are left out
    AddFile(directory, found.fileName);
  } while (platform::FindNextFile(search, &found));
  platform::FindClose(search);
}

const Illuminant* FindByTag(const char* tag) {
  for (uint16_t i = 0; i < gCount; ++i) {
    if (std::strcmp(gTable[i].tag, tag) == 0) return &gTable[i];
  }
  return nullptr;
}

}  // namespace

bool KaLoadIlluminants() {
  KaFreeIlluminants();
  gTable = static_cast<Illuminant*>(std::malloc(kInitialCapacity * sizeof(Illuminant)));
  if (gTable == nullptr) return false;
  gCapacity = kInitialCapacity;
  if (!AddBuiltIn("D65") || !AddBuiltIn("D50")) return false;
  // Beside the library first, then the user's own.
  for (const KoString& directory : KaDataDirectories()) AddFiles(directory);
  return true;
}

void KaFreeIlluminants() {
  std::free(gTable);
  gTable = nullptr;
  // The count goes with the memory, so that no query reads a released table.
  gCount = 0;
  gCapacity = 0;
}

bool KaFindIlluminant(const char* tag, float* spectrum) {
  const Illuminant* entry = FindByTag(tag);
  if (entry == nullptr) return false;
  std::memcpy(spectrum, entry->text.spectrum, sizeof entry->text.spectrum);
  return true;
}

bool KaSelectIlluminant(const char* tag) {
  float spectrum[kKaSpectrumSamples];
  if (!KaFindIlluminant(tag, spectrum)) return false;
  KaSetIlluminantTables(spectrum);
  CopyText(KaGetContext()->illuminantTag, tag);
  return true;
}

extern "C" {

uint16_t KaQueryIlluminants(void) { return gCount; }

uint8_t KaQueryIlluminant(uint16_t index, char* tag, char* name) {
  if (index >= gCount) return 0;
  if (tag != nullptr) CopyText(tag, gTable[index].tag);
  if (name != nullptr) CopyText(name, gTable[index].text.name);
  return 1;
}

KaBool KaIlluminantNameToTag(const char* name, char* tag) {
  for (uint16_t i = 0; i < gCount; ++i) {
    if (std::strcmp(gTable[i].text.name, name) == 0) {
      CopyText(tag, gTable[i].tag);
      return 0xFF;
    }
  }
  return 0;
}

KaBool KaIlluminantTagToName(const char* tag, char* name) {
  const Illuminant* entry = FindByTag(tag);
  if (entry == nullptr) return 0;
  CopyText(name, entry->text.name);
  return 0xFF;
}

uint8_t KaSetIlluminantTag(const char* tag) { return KaSelectIlluminant(tag) ? 1 : 0; }

void KaGetIlluminantTag(char* tag) { CopyText(tag, KaGetContext()->illuminantTag); }

KaBool KaGetIlluminantName(char* name) {
  name[0] = '\0';
  char tag[kKaNameSize];
  KaGetIlluminantTag(tag);
  return KaIlluminantTagToName(tag, name);
}

KaBool KaSetIlluminantCoeffs(const VuDerev* color) {
  float spectrum[kKaSpectrumSamples];
  std::memcpy(spectrum, color->spectrum, sizeof spectrum);
  // A spectrum without a positive sample has no normalised form, and one whose
  // white is not finite and positive would poison every conversion: the context
  // keeps its illuminant.
  if (!Normalise(spectrum) || !KaGivesUsableWhite(&KaGetContext()->xyzCoeffs[0][0], spectrum)) return 0;
  return KaSetIlluminantTables(spectrum) ? 1 : 0;
}

void KaGetIlluminantCoeffs(VuDerev* color) {
  std::memcpy(color->spectrum, KaGetContext()->illuminantCoeffs, sizeof color->spectrum);
}

uint8_t KaLoadNamedIlluminantIntoColor(const char* tag, VuDerev* color) {
  // Entries are stored normalised already.
  if (!KaFindIlluminant(tag, color->spectrum)) return 0;
  color->colorSpace = kKaSpaceSpectrum;
  char name[kKaNameSize];
  KaIlluminantTagToName(tag, name);
  KaSetName(color, name);
  KaIlluminantSpectrumToXYZ(color->d65XYZ, color->spectrum);
  return 1;
}

}  // extern "C"
