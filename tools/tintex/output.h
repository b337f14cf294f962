// Text and JSON output shared by the subcommands.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace cli {

// Builds one JSON document; commas and string escapes are its business.
class JsonWriter {
 public:
  JsonWriter& BeginObject();
  JsonWriter& EndObject();
  JsonWriter& BeginArray();
  JsonWriter& EndArray();
  JsonWriter& Key(std::string_view key);
  JsonWriter& String(std::string_view value);
  // Enough digits to give back the float; null for NaN and infinities.
  JsonWriter& Number(double value);
  JsonWriter& Integer(long long value);
  JsonWriter& Bool(bool value);
  JsonWriter& Numbers(const float* values, size_t count);

  // Writes the document and a newline to standard output.
  void Print() const;

 private:
  void BeforeValue();
  JsonWriter& Raw(std::string_view text);

  std::string text_;
  std::vector<bool> first_;  // one per open container: nothing written in it yet
  bool after_key_ = false;
};

std::string JsonEscape(std::string_view text);

// Fixed four decimals, with a negative zero written as zero.
std::string FormatFixed(double value);

// "label  v1  v2 ..." on standard output, the values right-aligned in columns.
void PrintRow(std::string_view label, const std::vector<std::string>& values);

}  // namespace cli
