// The colour spaces convert, delta-e and report show a colour in.
#pragma once

#include <array>
#include <cmath>
#include <string>
#include <string_view>
#include <vector>

#include "output.h"
#include "stream.h"
#include "tintex/cli.h"
#include "tintex/tintex.h"

namespace cli {

// How a space's components are read and written.
enum class Format {
  kDecimal,  // floats
  kInteger,  // whole numbers
  kHex32,    // one 32-bit word, shown as 0x%08X
};

// What a component accepts on input.
struct Range {
  double min = -HUGE_VAL;
  double max = HUGE_VAL;
};

struct Space {
  const char* key;    // the name on the command line, matched case-insensitively
  const char* label;  // the name in the output
  const char* fields;  // the CGATS names of its components, separated by blanks
  int count;          // number of components: 1, 3 or 4
  Format format;
  std::array<Range, 4> ranges;  // per component
  // Components as doubles, whatever the library's type; set is null for a space that is only shown.
  void (*set)(VuDerev* color, const double* values);
  void (*get)(const VuDerev* color, double* values);
};

const std::vector<Space>& Spaces();
const Space& FindSpace(std::string_view name);
// A space colours can be given in.
const Space& FindInputSpace(std::string_view name);
// Comma-separated names, each listed once, in the order given.
std::vector<const Space*> ParseSpaceList(std::string_view list);
std::vector<const Space*> AllSpaces();

// The components of one colour in space, checked against its format and ranges.
std::vector<double> ParseComponents(const Space& space, const std::vector<std::string_view>& texts);
// The CGATS field names of the components.
std::vector<std::string> FieldNames(const Space& space);
std::vector<double> GetComponents(const VuDerev& color, const Space& space);

// "v1 v2 ..." in the space's format, or the JSON array of the values.
std::string FormatComponents(const Space& space, const std::vector<double>& values);
void WriteComponents(JsonWriter& json, const Space& space, const std::vector<double>& values);

// The components as cells of a table row.
void WriteCells(TableRow& row, const Space& space, const std::vector<double>& values);

// One row per space, or one JSON key per space holding the array of its values.
void PrintSpaces(const VuDerev& color, const std::vector<const Space*>& spaces);
void WriteSpaces(JsonWriter& json, const VuDerev& color, const std::vector<const Space*>& spaces);

}  // namespace cli
