/*
 * Wraps the library's current illuminant and observer for the subcommands. Queries copy the
 * library's text through a NameBuffer into std::string, so callers hold no library memory.
 * Selection and printing are built on those queries and read the library's state afresh at each
 * call, so whatever SelectIlluminant changes shows in later output.
 */
#include "context.h"

#include <cstdio>
#include <cstring>

#include "options.h"
#include "tintex/tintex.h"

namespace cli {

namespace {

// The library's tag and name buffers: NUL-terminated within kKaNameSize bytes.
struct NameBuffer {
  // The spare byte stays zero, and str() looks at no more than kKaNameSize bytes, so a name that
  // fills the buffer is still bounded.
  char text[kKaNameSize + 1] = {};
  std::string str() const { return std::string(text, strnlen(text, kKaNameSize)); }
};

}  // namespace

std::vector<Illuminant> IlluminantTable() {
  std::vector<Illuminant> table;
  const uint16_t count = KaQueryIlluminants();
  for (uint16_t index = 0; index < count; ++index) {
    NameBuffer tag, name;
    // Stopping at the first failure keeps each entry's index equal to its position in the table.
    if (KaQueryIlluminant(index, tag.text, name.text) == 0) break;
    table.push_back({index, tag.str(), name.str()});
  }
  return table;
}

// Tags are compared exactly here. Since indices run from 0 to size - 1, the table.size() returned
// for no match equals no entry's index, and PrintIlluminants then marks no line.
size_t CurrentIlluminantIndex(const std::vector<Illuminant>& table) {
  const std::string current = CurrentIlluminantTag();
  for (const Illuminant& illuminant : table)
    if (illuminant.tag == current) return illuminant.index;
  return table.size();
}

std::string CurrentIlluminantTag() {
  NameBuffer tag;
  KaGetIlluminantTag(tag.text);
  return tag.str();
}

std::string CurrentIlluminantName() {
  NameBuffer name;
  KaGetIlluminantName(name.text);
  return name.str();
}

std::string CurrentObserver() {
  NameBuffer name;
  KaGetXYZCoeffsName(name.text);
  return name.str();
}

void SelectIlluminant(const std::string& tag) {
  // The library compares tags exactly; the first entry that matches in any case is the
  // one meant, as the library would take the first of equal tags.
  const std::vector<Illuminant> table = IlluminantTable();
  std::string known;
  for (const Illuminant& illuminant : table) {
    // The table's own spelling is passed on: with D50 in the table, the argument d50 selects D50.
    // If the library refuses it, the search continues.
    if (EqualsIgnoreCase(illuminant.tag, tag) && KaSetIlluminantTag(illuminant.tag.c_str()) != 0) return;
    // Collected during the search, so that a failed search can list the tags it tried.
    known += (known.empty() ? "" : ", ") + illuminant.tag;
  }
  throw UsageError{"unknown illuminant '" + tag + "' (known: " + known + ")"};
}

void RequireObserver(const std::string& name) {
  const std::string loaded = CurrentObserver();
  // Tested first, so the loaded observer is accepted even when its name is neither of the two
  // below. Those two only decide which error is reported.
  if (EqualsIgnoreCase(name, loaded)) return;
  if (!EqualsIgnoreCase(name, "CIE1931") && !EqualsIgnoreCase(name, "CIE1964"))
    throw UsageError{"unknown observer '" + name + "' (CIE1931 or CIE1964)"};
  throw UsageError{"observer " + name + " is not available: only \"" + loaded +
                   "\" is available from the library's preferences"};
}

void PrintIlluminants() {
  const std::vector<Illuminant> table = IlluminantTable();
  const size_t current = CurrentIlluminantIndex(table);
  for (const Illuminant& illuminant : table)
    std::printf("%c %3u  %-12s %s\n", illuminant.index == current ? '*' : ' ', illuminant.index,
                illuminant.tag.c_str(), illuminant.name.c_str());
}

void PrintConditions() {
  std::string illuminant = CurrentIlluminantTag();
  const std::string name = CurrentIlluminantName();
  // An illuminant without a name is shown by its tag alone, without empty parentheses.
  if (!name.empty()) illuminant += " (" + name + ")";
  std::printf("illuminant: %s\n", illuminant.c_str());
  std::printf("observer:   %s\n", CurrentObserver().c_str());
}

// Adds three keys to an object the caller has already begun and must end itself.
void WriteConditions(JsonWriter& json) {
  json.Key("illuminant").String(CurrentIlluminantTag());
  json.Key("illuminantName").String(CurrentIlluminantName());
  json.Key("observer").String(CurrentObserver());
}

}  // namespace cli
