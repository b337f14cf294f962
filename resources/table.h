#pragma once
// The tables the resource compiler generates; only embedded.cpp searches them.

#include <cstdint>
#include <span>

#include "resources/embedded.h"

namespace resources::table {

struct String {
  uint32_t id;
  const char* text;
};

extern const std::span<const Entry> kEntries;
extern const std::span<const String> kStrings;

}  // namespace resources::table
