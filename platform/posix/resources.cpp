// Resources of the library module, from the table embedded at build time.
#include <cerrno>

#include "platform/platform.h"
#include "platform/posix/last_error.h"
#include "platform/posix/text.h"
#include "resources/embedded.h"

namespace platform {

bool FindResource(ModuleHandle module, uint32_t type, const char* name, ResourceData* out) {
  // The module is only tested for null; a null module or name skips the lookup and ends as ENOENT,
  // just like a name the table lacks.
  const resources::Entry* entry = module != nullptr && name != nullptr ? resources::Find(type, name) : nullptr;
  if (entry == nullptr || out == nullptr) {
    posix::SetLastError(ENOENT);
    return false;
  }
  *out = {entry->data, entry->size};
  return true;
}

uint32_t LoadString(ModuleHandle module, uint32_t id, char* buffer, uint32_t size) {
  const char* text = module != nullptr ? resources::FindString(id) : nullptr;
  if (text == nullptr) {
    posix::SetLastError(ENOENT);
    // Leaves an empty string on failure, so a caller that ignores the 0 still reads a terminated
    // buffer.
    if (buffer != nullptr && size > 0) buffer[0] = '\0';
    return 0;
  }
  return posix::CopyOut(text, buffer, size);
}

}  // namespace platform
