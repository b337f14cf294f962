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
  int values;        // how many arguments follow it (0 for a switch)
};

class ParsedArgs {
 public:
  bool Has(std::string_view name) const;
  // The arguments that followed the option; empty when it was not given.
  const Args& Values(std::string_view name) const;
  const Args& positionals() const { return positionals_; }

 private:
  friend ParsedArgs ParseArgs(const Args& args, std::initializer_list<OptionSpec> options);
  std::vector<std::pair<std::string, Args>> options_;
  Args positionals_;
};

// Anything starting with "--" is an option and must be one of options, given once;
// everything else (negative numbers included) is positional.
ParsedArgs ParseArgs(const Args& args, std::initializer_list<OptionSpec> options);

// A finite decimal number that fits a float, the whole text and nothing else.
float ParseNumber(const std::string& text);
std::vector<float> ParseNumbers(const Args& texts);
// A whole number, decimal or hexadecimal with "0x", within min..max; what is out of range
// is named with what (e.g. "RGB").
long long ParseInteger(const std::string& text, long long min, long long max, std::string_view what);

bool EqualsIgnoreCase(std::string_view a, std::string_view b);

}  // namespace cli
