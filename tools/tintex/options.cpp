#include "options.h"

#include <algorithm>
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

long long ParseInteger(const std::string& text, long long min, long long max, std::string_view what) {
  const bool negative = !text.empty() && text[0] == '-';
  const size_t sign = !text.empty() && (text[0] == '-' || text[0] == '+') ? 1 : 0;
  const bool hex = text.size() > sign + 2 && text[sign] == '0' && (text[sign + 1] == 'x' || text[sign + 1] == 'X');
  const size_t start = sign + (hex ? 2 : 0);
  const auto digit = [hex](char c) {
    return hex ? std::isxdigit(static_cast<unsigned char>(c)) != 0 : std::isdigit(static_cast<unsigned char>(c)) != 0;
  };
  if (start >= text.size() || !std::all_of(text.begin() + start, text.end(), digit))
    throw UsageError{"'" + text + "' is not a whole number"};
  errno = 0;
  const unsigned long long magnitude = std::strtoull(text.c_str() + start, nullptr, hex ? 16 : 10);
  // Every range asked for lies well inside that of long long.
  const bool representable = errno != ERANGE && magnitude <= (1ULL << 62);
  const long long value = static_cast<long long>(magnitude) * (negative ? -1 : 1);
  if (!representable || value < min || value > max)
    throw UsageError{"'" + text + "' is out of range for " + std::string(what) + " (" + std::to_string(min) + " to " +
                     std::to_string(max) + ")"};
  return value;
}

bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
  return true;
}

}  // namespace cli
