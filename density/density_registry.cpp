// The process-wide registry of density filters: the built-ins first, then the
// CSF files beside the library, then what hosts add. The first filter under a
// tag, name, mode tag or mode name wins, so a file cannot replace a status.
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "colorimetry/colorimetry.h"
#include "density/density.h"
#include "foundation/boundary.h"
#include "foundation/foundation.h"
#include "platform/platform.h"

namespace {

struct KaDensityRegistry {
  uint16_t count = 0;
  uint16_t modeCount = 0;  // filters whose modeTag is not 0
  std::vector<std::unique_ptr<KaDensityFilter>> filters;
};

KaDensityRegistry* gRegistry = nullptr;

constexpr uint32_t kBuiltInTags[] = {0x44465354u /* DFST */, 0x4446534Du /* DFSM */,
                                     0x44465345u /* DFSE */, 0x44465341u /* DFSA */};

bool SameName(const KoString& a, const KoString& b) {
  return KoString::Compare(a.GetText(), b.GetText(), false, -1, -1) == 0;
}

bool SameName(const KoString& a, const char* b) {
  return KoString::Compare(a.GetText(), b, false, -1, -1) == 0;
}

bool Duplicates(const KaDensityFilter& filter) {
  if (filter.tag == 0 && filter.modeTag == 0) return false;
  for (const auto& other : gRegistry->filters) {
    if (filter.tag != 0 && (other->tag == filter.tag || SameName(other->name, filter.name))) return true;
    if (filter.modeTag != 0 && other->modeTag != 0 &&
        (other->modeTag == filter.modeTag || SameName(other->modeName, filter.modeName))) {
      return true;
    }
  }
  return false;
}

template <class Matches>
const KaDensityFilter* FindFirst(Matches matches) {
  if (gRegistry == nullptr) return nullptr;
  for (const auto& filter : gRegistry->filters) {
    if (matches(*filter)) return filter.get();
  }
  return nullptr;
}

std::unique_ptr<KaDensityFilter> ParseFilter(const char* text, uint32_t length) {
  KaDensityParser parser(text, length);
  return parser.Parse();
}

// Every CSF file of the directory in the order listed. A file that cannot be
// read or parsed is reported and skipped; the files after it are still read.
void AddFilterFiles(const KoString& directory) {
  KoExtensionIterator files(directory.GetText(), "CSF");
  files.First();
  while (files.IsValid()) {
    const KoFile file = files.Next();
    try {
      const std::string text = KoReadDataFile(file.GetName());
      KaDensityRegister(ParseFilter(text.data(), static_cast<uint32_t>(text.size())));
    } catch (KoException& exception) {
      exception.ReportError();
    }
  }
}

}  // namespace

KaDensityRegistration KaDensityRegister(std::unique_ptr<KaDensityFilter> filter) {
  if (gRegistry == nullptr) return KaDensityRegistration::kNoRoom;
  if (Duplicates(*filter)) return KaDensityRegistration::kDuplicate;
  // The count is 16 bits wide: one more filter would make it wrap.
  if (gRegistry->count == UINT16_MAX) return KaDensityRegistration::kNoRoom;
  if (filter->modeTag != 0) ++gRegistry->modeCount;
  gRegistry->filters.push_back(std::move(filter));
  ++gRegistry->count;
  return KaDensityRegistration::kAdded;
}

bool KaDensityLoadBuiltIn(uint32_t tag) {
  if (gRegistry == nullptr) return false;
  const char name[] = {static_cast<char>(tag >> 24), static_cast<char>(tag >> 16), static_cast<char>(tag >> 8),
                       static_cast<char>(tag), '\0'};
  platform::ResourceData resource;
  if (!platform::FindResource(platform::ThisModule(), platform::kResourceDensityFilter, name, &resource)) {
    return false;
  }
  try {
    // The lexer stops at the resource's terminating NUL.
    KaDensityRegister(ParseFilter(resource.data, resource.size));
    return true;
  } catch (KoException& exception) {
    exception.ReportError();
    return false;
  }
}

bool KaDensitySetup(bool builtInFiltersOnly) {
  if (gRegistry != nullptr) return true;
  gRegistry = new KaDensityRegistry;
  for (uint32_t tag : kBuiltInTags) {
    if (!KaDensityLoadBuiltIn(tag)) {
      KaDensityRelease();
      return false;
    }
  }
  if (builtInFiltersOnly) return true;
  // Beside the library first, then the user's own.
  for (const KoString& directory : KaDataDirectories()) AddFilterFiles(directory);
  return true;
}

void KaDensityRelease() {
  delete gRegistry;
  gRegistry = nullptr;
}

extern "C" {

KaBool KaDensityAddFilter(const char* text, int32_t length) {
  if (gRegistry == nullptr || text == nullptr || length < 0) return 0;
  // Parse errors and memory exhaustion alike: the host learns only the answer.
  return KoBoundary(KaBool{0}, [&]() -> KaBool {
    const auto added = KaDensityRegister(ParseFilter(text, static_cast<uint32_t>(length)));
    return added == KaDensityRegistration::kNoRoom ? 0 : 0xFF;
  });
}

uint16_t KaDensityGetFilterCount(void) { return gRegistry == nullptr ? 0 : gRegistry->count; }

const KaDensityFilter* KaDensityGetFilter(uint16_t index) {
  if (gRegistry == nullptr || index >= gRegistry->count) return nullptr;
  return gRegistry->filters[index].get();
}

const KaDensityFilter* KaDensityFindFilterByTag(uint32_t tag) {
  return FindFirst([tag](const KaDensityFilter& filter) { return filter.tag == tag; });
}

const KaDensityFilter* KaDensityFindFilterByName(const char* name) {
  if (name == nullptr) return nullptr;
  return FindFirst([name](const KaDensityFilter& filter) { return SameName(filter.name, name); });
}

const KaDensityFilter* KaDensityFindFilterByModeTag(uint32_t modeTag) {
  return FindFirst(
      [modeTag](const KaDensityFilter& filter) { return filter.modeTag != 0 && filter.modeTag == modeTag; });
}

const KaDensityFilter* KaDensityFindFilterByModeName(const char* modeName) {
  if (modeName == nullptr) return nullptr;
  return FindFirst([modeName](const KaDensityFilter& filter) {
    return filter.modeTag != 0 && SameName(filter.modeName, modeName);
  });
}

uint32_t KaDensityNameToTag(const char* name) {
  const KaDensityFilter* filter = KaDensityFindFilterByName(name);
  return filter == nullptr ? 0 : filter->tag;
}

const char* KaDensityTagToName(uint32_t tag) {
  const KaDensityFilter* filter = KaDensityFindFilterByTag(tag);
  return filter == nullptr ? nullptr : filter->name.GetText();
}

}  // extern "C"
