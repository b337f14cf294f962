// Command-line parsing shared by the subcommands. Every failure throws UsageError.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "tintex/cli.h"

namespace cli {

struct OptionSpec {
  const char* name;  // with its leading "--"
  int values;        // how many values follow it (0 for a switch); values may also be joined by commas
  bool repeatable = false;  // given any number of times, its values gathered in order
};

class ParsedArgs {
 public:
  bool Has(std::string_view name) const;
  // The values that followed the option; empty when it was not given.
  const Args& Values(std::string_view name) const;
  // The first value of an option, or fallback when it was not given.
  std::string Value(std::string_view name, std::string_view fallback) const;
  // The positional arguments, each split at commas: "1,2 3" is three values.
  const Args& positionals() const { return positionals_; }

 private:
  friend ParsedArgs ParseArgs(const Args& args, std::initializer_list<OptionSpec> options);
  std::vector<std::pair<std::string, Args>> options_;
  Args positionals_;
};

// Anything starting with "--" is an option and must be one of options, given once;
// "--name=value" joins an option to its value, and "--" ends the options. Everything
// else (negative numbers and "-" included) is positional. "--json" and "--format" are
// taken by every command and need not be listed.
ParsedArgs ParseArgs(const Args& args, std::initializer_list<OptionSpec> options);

// Splits text at commas into the values it joins; an empty value is a UsageError.
void SplitValues(std::string_view text, Args* values);

// A finite decimal number that fits a float, the whole text and nothing else.
float ParseNumber(std::string_view text);
std::vector<float> ParseNumbers(const Args& texts);
// A whole number, decimal or hexadecimal with "0x", within min..max; what is out of range
// is named with what (e.g. "RGB").
long long ParseInteger(std::string_view text, long long min, long long max, std::string_view what);

bool EqualsIgnoreCase(std::string_view a, std::string_view b);

}  // namespace cli
