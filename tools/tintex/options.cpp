#include "options.h"

#include <cctype>
#include <cerrno>
#include <cfloat>
#include <cmath>
#include <cstdlib>

namespace cli {

bool ParsedArgs::Has(std::string_view name) const {
  for (const auto& option : options_)
    if (option.first == name) return true;
  return false;
}

const Args& ParsedArgs::Values(std::string_view name) const {
  static const Args none;
  for (const auto& option : options_)
    if (option.first == name) return option.second;
  return none;
}

ParsedArgs ParseArgs(const Args& args, std::initializer_list<OptionSpec> options) {
  ParsedArgs parsed;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (arg.rfind("--", 0) != 0) {
      parsed.positionals_.push_back(arg);
      continue;
    }
    const OptionSpec* spec = nullptr;
    for (const OptionSpec& option : options)
      if (arg == option.name) spec = &option;
    if (spec == nullptr) throw UsageError{"unknown option '" + arg + "'"};
    if (parsed.Has(arg)) throw UsageError{"option " + arg + " given more than once"};
    Args values;
    for (int n = 0; n < spec->values; ++n) {
      if (i + 1 >= args.size() || args[i + 1].rfind("--", 0) == 0) {
        const std::string count = spec->values == 1 ? "a value" : std::to_string(spec->values) + " values";
        throw UsageError{"option " + arg + " needs " + count};
      }
      values.push_back(args[++i]);
    }
    parsed.options_.emplace_back(arg, std::move(values));
  }
  return parsed;
}

float ParseNumber(const std::string& text) {
  if (text.empty() || std::isspace(static_cast<unsigned char>(text[0])))
    throw UsageError{"'" + text + "' is not a number"};
  errno = 0;
  char* end = nullptr;
  const double value = std::strtod(text.c_str(), &end);
  if (end != text.c_str() + text.size()) throw UsageError{"'" + text + "' is not a number"};
  if (!std::isfinite(value) || std::fabs(value) > FLT_MAX)
    throw UsageError{"'" + text + "' is not a finite number in the range of a float"};
  return static_cast<float>(value);
}

std::vector<float> ParseNumbers(const Args& texts) {
  std::vector<float> values;
  values.reserve(texts.size());
  for (const std::string& text : texts) values.push_back(ParseNumber(text));
  return values;
}

bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
  return true;
}

}  // namespace cli
