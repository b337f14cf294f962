// The library's colour context as the subcommands show and change it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "output.h"

namespace cli {

struct Illuminant {
  uint16_t index;
  std::string tag;
  std::string name;
};

std::vector<Illuminant> IlluminantTable();
// The entry the library selects by the current tag (the first with it); table.size() when none.
size_t CurrentIlluminantIndex(const std::vector<Illuminant>& table);
std::string CurrentIlluminantTag();
std::string CurrentIlluminantName();
std::string CurrentObserver();

// Makes the illuminant with this tag, in any case, current.
void SelectIlluminant(const std::string& tag);
// The library offers only the observer its preferences loaded: name must be that one.
void RequireObserver(const std::string& name);

// One line per illuminant, the current one marked with "*".
void PrintIlluminants();

// "illuminant: ..." and "observer: ..." lines, or the matching JSON keys.
void PrintConditions();
void WriteConditions(JsonWriter& json);

}  // namespace cli
