#pragma once
// The module's resources, embedded into the library at build time.

#include <cstdint>

namespace resources {

struct Entry {
  uint32_t type;
  const char* name;  // upper case
  const char* data;  // the resource bytes, ending with a NUL
  uint32_t size;     // counts the terminating NUL
};

// The resource of this type and name; names compare case-insensitively.
// Null when absent or when name is null.
const Entry* Find(uint32_t type, const char* name);

// A text of the string table; null when absent.
const char* FindString(uint32_t id);

}  // namespace resources
