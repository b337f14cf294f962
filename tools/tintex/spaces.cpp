#include "spaces.h"

#include <algorithm>
#include <string>

#include "options.h"

namespace cli {

const std::vector<Space>& Spaces() {
  static const std::vector<Space> spaces = {
      {"xyz", "XYZ", KaSetXYZ, KaGetXYZ},       {"xyy", "xyY", KaSetxyY, KaGetxyY},
      {"lab", "Lab", KaSetLab, KaGetLab},       {"lch", "LCh", KaSetLabLCh, KaGetLabLCh},
      {"luv", "Luv", KaSetLuv, KaGetLuv},       {"lchuv", "LCh(uv)", KaSetLuvLCh, KaGetLuvLCh},
      {"uvw", "UVW", KaSetUVW, KaGetUVW},
  };
  return spaces;
}

const Space& FindSpace(std::string_view name) {
  for (const Space& space : Spaces())
    if (EqualsIgnoreCase(name, space.key)) return space;
  std::string known;
  for (const Space& space : Spaces()) known += (known.empty() ? "" : ", ") + std::string(space.key);
  throw UsageError{"unknown colour space '" + std::string(name) + "' (one of " + known + ")"};
}

std::vector<const Space*> ParseSpaceList(std::string_view list) {
  std::vector<const Space*> spaces;
  size_t start = 0;
  while (true) {
    const size_t comma = list.find(',', start);
    const Space* space = &FindSpace(list.substr(start, comma == std::string_view::npos ? comma : comma - start));
    if (std::find(spaces.begin(), spaces.end(), space) == spaces.end()) spaces.push_back(space);
    if (comma == std::string_view::npos) return spaces;
    start = comma + 1;
  }
}

std::vector<const Space*> AllSpaces() {
  std::vector<const Space*> spaces;
  for (const Space& space : Spaces()) spaces.push_back(&space);
  return spaces;
}

void PrintSpaces(const VuDerev& color, const std::vector<const Space*>& spaces) {
  for (const Space* space : spaces) {
    float values[3];
    space->get(&color, values);
    PrintTriple(space->label, values);
  }
}

void WriteSpaces(JsonWriter& json, const VuDerev& color, const std::vector<const Space*>& spaces) {
  for (const Space* space : spaces) {
    float values[3];
    space->get(&color, values);
    json.Key(space->label).Numbers(values, 3);
  }
}

}  // namespace cli
