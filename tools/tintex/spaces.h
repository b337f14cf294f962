// The colour spaces convert and report show a colour in.
#pragma once

#include <string_view>
#include <vector>

#include "output.h"
#include "tintex/tintex.h"

namespace cli {

struct Space {
  const char* key;    // the name on the command line, matched case-insensitively
  const char* label;  // the name in the output
  void (*set)(VuDerev* color, const float* values);
  void (*get)(const VuDerev* color, float* values);
};

const std::vector<Space>& Spaces();
const Space& FindSpace(std::string_view name);
// Comma-separated names, each listed once, in the order given.
std::vector<const Space*> ParseSpaceList(std::string_view list);
std::vector<const Space*> AllSpaces();

// One row per space, or one JSON key per space holding its three values.
void PrintSpaces(const VuDerev& color, const std::vector<const Space*>& spaces);
void WriteSpaces(JsonWriter& json, const VuDerev& color, const std::vector<const Space*>& spaces);

}  // namespace cli
