#pragma once
// Small text helpers for checking the resource texts, independent of the
// library's own readers.

#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace resources_test {

// Pieces of the text between separators; a separator at the end gives no empty
// last piece.
inline std::vector<std::string> Split(std::string_view text, std::string_view separator) {
  std::vector<std::string> pieces;
  size_t start = 0;
  while (start < text.size()) {
    const size_t end = text.find(separator, start);
    if (end == std::string_view::npos) {
      pieces.emplace_back(text.substr(start));
      break;
    }
    pieces.emplace_back(text.substr(start, end - start));
    start = end + separator.size();
  }
  return pieces;
}

// A plain decimal "digits.digits" with exactly `decimals` digits after the point.
inline bool HasDecimals(const std::string& token, size_t decimals) {
  const size_t point = token.find('.');
  if (point == std::string::npos || point == 0 || token.size() - point - 1 != decimals) return false;
  for (size_t i = 0; i < token.size(); ++i) {
    if (i != point && (token[i] < '0' || token[i] > '9')) return false;
  }
  return true;
}

// The value of a token that is a number as a whole.
inline std::optional<double> Number(const std::string& token) {
  if (token.empty()) return std::nullopt;
  char* end = nullptr;
  const double value = std::strtod(token.c_str(), &end);
  if (end != token.c_str() + token.size()) return std::nullopt;
  return value;
}

// Samples in the order given: a run of zeros, the listed values, a run of zeros.
inline std::vector<double> Row(size_t zerosBefore, std::vector<double> values, size_t zerosAfter = 0) {
  std::vector<double> row(zerosBefore, 0.0);
  row.insert(row.end(), values.begin(), values.end());
  row.insert(row.end(), zerosAfter, 0.0);
  return row;
}

inline std::vector<double> Concat(std::initializer_list<std::vector<double>> parts) {
  std::vector<double> all;
  for (const auto& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

}  // namespace resources_test
