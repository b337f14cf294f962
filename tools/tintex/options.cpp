/*
 * Turns a command's arguments into options and positional values, and texts into checked numbers.
 * ParseArgs matches each option against the caller's list, collects the number of values its
 * OptionSpec asks for, and stores them in a ParsedArgs that commands query by name. Values stay
 * text until a command passes them to ParseNumber or ParseInteger.
 */
#include "options.h"

#include <algorithm>
#include <cctype>
#include <cfloat>
#include <charconv>
#include <cmath>

namespace cli {

bool ParsedArgs::Has(std::string_view name) const {
  for (const auto& option : options_)
    if (option.first == name) return true;
  return false;
}

// Returns a reference in both cases: to the stored list, which lives as long as this object, or to
// a shared empty list that outlives the call.
const Args& ParsedArgs::Values(std::string_view name) const {
  static const Args none;
  for (const auto& option : options_)
    if (option.first == name) return option.second;
  return none;
}

// For options that take at least one value: a switch is stored with an empty list, which has no
// element 0.
std::string ParsedArgs::Value(std::string_view name, std::string_view fallback) const {
  return Has(name) ? Values(name)[0] : std::string(fallback);
}

void SplitValues(std::string_view text, Args* values) {
  while (true) {
    const size_t comma = text.find(',');
    const std::string_view value = text.substr(0, comma);
    // Covers "1,,2", a trailing comma and an empty text alike. Values before the empty one have
    // already been appended.
    if (value.empty()) throw UsageError{"empty value in '" + std::string(text) + "'"};
    values->emplace_back(value);
    if (comma == std::string_view::npos) return;
    text.remove_prefix(comma + 1);
  }
}

ParsedArgs ParseArgs(const Args& args, std::initializer_list<OptionSpec> options) {
  static constexpr OptionSpec kCommon[] = {{"--json", 0}, {"--format", 1}};
  ParsedArgs parsed;
  bool options_ended = false;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    // A single '-' does not make an option, so "-0.5,2" becomes the two positionals -0.5 and 2.
    if (options_ended || arg.rfind("--", 0) != 0) {
      SplitValues(arg, &parsed.positionals_);
      continue;
    }
    if (arg == "--") {
      options_ended = true;
      continue;
    }
    const size_t equals = arg.find('=');
    const std::string name = arg.substr(0, equals);
    const OptionSpec* spec = nullptr;
    for (const OptionSpec& option : options)
      if (name == option.name) spec = &option;
    // The common options are consulted only if the caller's list has no match, so a command can
    // declare its own version of one.
    for (const OptionSpec& option : kCommon)
      if (spec == nullptr && name == option.name) spec = &option;
    if (spec == nullptr) throw UsageError{"unknown option '" + name + "'"};
    if (parsed.Has(name) && !spec->repeatable) throw UsageError{"option " + name + " given more than once"};
    if (spec->values == 0 && equals != std::string::npos) throw UsageError{"option " + name + " takes no value"};
    Args values;
    if (equals != std::string::npos) {
      // A single value keeps its commas, so "--format=a,b" has one value; options with more values
      // are split.
      if (spec->values == 1)
        values.push_back(arg.substr(equals + 1));
      else
        SplitValues(std::string_view(arg).substr(equals + 1), &values);
    }
    // Takes arguments until there are enough. For three values, "1,2 3" takes two and then one.
    // Values joined by '=' must be complete, and an argument starting with "--" is never taken as
    // a value, though "-1" is.
    while (values.size() < static_cast<size_t>(spec->values)) {
      if (equals != std::string::npos || i + 1 >= args.size() || args[i + 1].rfind("--", 0) == 0) {
        const std::string count = spec->values == 1 ? "a value" : std::to_string(spec->values) + " values";
        throw UsageError{"option " + name + " needs " + count};
      }
      if (spec->values == 1)
        values.push_back(args[++i]);
      else
        SplitValues(args[++i], &values);
    }
    // One argument can bring more than was still needed: "1,2 3,4" gives four values where three
    // are wanted.
    if (values.size() > static_cast<size_t>(spec->values))
      throw UsageError{"option " + name + " takes " + std::to_string(spec->values) + " values"};
    auto given = std::find_if(parsed.options_.begin(), parsed.options_.end(),
                              [&name](const auto& option) { return option.first == name; });
    if (given == parsed.options_.end())
      parsed.options_.emplace_back(name, std::move(values));
    else
      given->second.insert(given->second.end(), values.begin(), values.end());
  }
  return parsed;
}

float ParseNumber(std::string_view text) {
  std::string_view digits = text;
  if (!digits.empty() && digits[0] == '+') digits.remove_prefix(1);
  double value = 0;
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  // The first-character test refuses "inf" and "nan", which from_chars would accept. A result out
  // of range passes here, so that "1e999" gets the message about range below.
  if (digits.empty() || error == std::errc::invalid_argument || end != digits.data() + digits.size() ||
      (digits[0] != '-' && !std::isdigit(static_cast<unsigned char>(digits[0])) && digits[0] != '.'))
    throw UsageError{"'" + std::string(text) + "' is not a number"};
  // A double can hold 1e39 but a float cannot, so the limit is tested before the cast.
  if (error == std::errc::result_out_of_range || !std::isfinite(value) || std::fabs(value) > FLT_MAX)
    throw UsageError{"'" + std::string(text) + "' is not a finite number in the range of a float"};
  return static_cast<float>(value);
}

std::vector<float> ParseNumbers(const Args& texts) {
  std::vector<float> values;
  values.reserve(texts.size());
  for (const std::string& text : texts) values.push_back(ParseNumber(text));
  return values;
}

// The sign and "0x" are taken off by hand, since from_chars skips no prefix: "-0x10" has its
// digits from index 3, magnitude 16 and result -16. A bare "0x" is not treated as hexadecimal and
// fails on the 'x'.
long long ParseInteger(std::string_view text, long long min, long long max, std::string_view what) {
  const bool negative = !text.empty() && text[0] == '-';
  const size_t sign = !text.empty() && (text[0] == '-' || text[0] == '+') ? 1 : 0;
  const bool hex = text.size() > sign + 2 && text[sign] == '0' && (text[sign + 1] == 'x' || text[sign + 1] == 'X');
  const size_t start = sign + (hex ? 2 : 0);
  const auto digit = [hex](char c) {
    return hex ? std::isxdigit(static_cast<unsigned char>(c)) != 0 : std::isdigit(static_cast<unsigned char>(c)) != 0;
  };
  // With only digits left, the one error from_chars can still report is overflow.
  if (start >= text.size() || !std::all_of(text.begin() + start, text.end(), digit))
    throw UsageError{"'" + std::string(text) + "' is not a whole number"};
  unsigned long long magnitude = 0;
  const auto [end, error] = std::from_chars(text.data() + start, text.data() + text.size(), magnitude, hex ? 16 : 10);
  // Every range asked for lies well inside that of long long.
  const bool representable = error == std::errc() && magnitude <= (1ULL << 62);
  const long long value = static_cast<long long>(magnitude) * (negative ? -1 : 1);
  // On overflow magnitude stays 0, which may lie within min..max, so the range test alone would
  // not catch it.
  if (!representable || value < min || value > max)
    throw UsageError{"'" + std::string(text) + "' is out of range for " + std::string(what) + " (" +
                     std::to_string(min) + " to " + std::to_string(max) + ")"};
  return value;
}

// The casts matter because tolower is undefined for negative char values other than EOF.
bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
  return true;
}

}  // namespace cli
