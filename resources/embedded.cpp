#include "resources/embedded.h"

#include "resources/table.h"

namespace resources {
namespace {

// Resource names are ASCII; folding must not depend on the process locale.
char FoldCase(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

bool SameName(const char* a, const char* b) {
  for (; *a != '\0' && *b != '\0'; ++a, ++b) {
    if (FoldCase(*a) != FoldCase(*b)) return false;
  }
  return *a == *b;
}

}  // namespace

const Entry* Find(uint32_t type, const char* name) {
  if (name == nullptr) return nullptr;
  for (const Entry& entry : table::kEntries) {
    if (entry.type == type && SameName(entry.name, name)) return &entry;
  }
  return nullptr;
}

const char* FindString(uint32_t id) {
  for (const table::String& string : table::kStrings) {
    if (string.id == id) return string.text;
  }
  return nullptr;
}

}  // namespace resources
