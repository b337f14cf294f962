#include <cstdio>
#include <cstring>

#include "foundation/ko_exception.h"
#include "platform/platform.h"

KoMessageSource::~KoMessageSource() = default;

KoResourceMessageSource::KoResourceMessageSource(platform::ModuleHandle module) : module(module) {}

bool KoResourceMessageSource::LoadMessage(const char* nameBase, int16_t number, KoString& text) {
  if (module == nullptr) return false;
  char name[256];
  std::snprintf(name, sizeof name, "%s%d", nameBase, number);
  platform::ResourceData resource{};
  if (!platform::FindResource(module, platform::kResourceMessage, name, &resource)) return false;
  // The text up to its NUL, and never beyond the resource.
  uint32_t length = 0;
  if (resource.data != nullptr) {
    const void* end = std::memchr(resource.data, '\0', resource.size);
    length = end != nullptr ? static_cast<uint32_t>(static_cast<const char*>(end) - resource.data)
                            : resource.size;
  }
  text.Assign(resource.data, length);
  return true;
}
