/*
 * Builds JSON text in memory and formats numbers and padded rows for plain-text output. Keys and
 * values pass through BeforeValue, which settles the comma from first_, a stack with a flag per
 * open container, and from after_key_. Callers must close what they open, in order, and follow a
 * Key with one value before calling Print.
 */
#include "output.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>

namespace cli {

JsonWriter& JsonWriter::BeginObject() {
  BeforeValue();
  text_ += '{';
  first_.push_back(true);
  return *this;
}

JsonWriter& JsonWriter::EndObject() {
  first_.pop_back();
  text_ += '}';
  return *this;
}

JsonWriter& JsonWriter::BeginArray() {
  BeforeValue();
  text_ += '[';
  first_.push_back(true);
  return *this;
}

JsonWriter& JsonWriter::EndArray() {
  first_.pop_back();
  text_ += ']';
  return *this;
}

JsonWriter& JsonWriter::Key(std::string_view key) {
  BeforeValue();
  text_ += '"' + JsonEscape(key) + "\":";
  after_key_ = true;
  return *this;
}

JsonWriter& JsonWriter::String(std::string_view value) { return Raw('"' + JsonEscape(value) + '"'); }

JsonWriter& JsonWriter::Number(double value) {
  if (!std::isfinite(value)) return Raw("null");
  char buffer[32];
  // Nine significant digits tell any two floats apart: 0.1f prints as 0.100000001.
  std::snprintf(buffer, sizeof buffer, "%.9g", value);
  return Raw(buffer);
}

JsonWriter& JsonWriter::Integer(long long value) { return Raw(std::to_string(value)); }

JsonWriter& JsonWriter::Bool(bool value) { return Raw(value ? "true" : "false"); }

JsonWriter& JsonWriter::Numbers(const float* values, size_t count) {
  BeginArray();
  for (size_t i = 0; i < count; ++i) Number(values[i]);
  return EndArray();
}

void JsonWriter::Print() const { std::printf("%s\n", text_.c_str()); }

void JsonWriter::BeforeValue() {
  // The comma was settled when the key was written, so its value takes none.
  if (after_key_) {
    after_key_ = false;
    return;
  }
  if (first_.empty()) return;
  if (!first_.back()) text_ += ',';
  first_.back() = false;
}

JsonWriter& JsonWriter::Raw(std::string_view text) {
  BeforeValue();
  text_ += text;
  return *this;
}

std::string JsonEscape(std::string_view text) {
  std::string escaped;
  for (const char c : text) {
    switch (c) {
      case '"': escaped += "\\\""; break;
      case '\\': escaped += "\\\\"; break;
      case '\b': escaped += "\\b"; break;
      case '\f': escaped += "\\f"; break;
      case '\n': escaped += "\\n"; break;
      case '\r': escaped += "\\r"; break;
      case '\t': escaped += "\\t"; break;
      default:
        // The cast keeps UTF-8 bytes from 0x80 up, negative where char is signed, out of this
        // branch.
        if (static_cast<unsigned char>(c) < 0x20) {
          char buffer[8];
          std::snprintf(buffer, sizeof buffer, "\\u%04x", static_cast<unsigned>(c));
          escaped += buffer;
        } else {
          escaped += c;
        }
    }
  }
  return escaped;
}

std::string FormatFixed(double value) {
  char buffer[512];
  // The largest double has 309 integer digits, so sign, point and decimals still fit in 512.
  const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 4);
  std::string text = error == std::errc() ? std::string(buffer, end) : "nan";
  // -0.00001 rounds to "-0.0000" and comes out as "0.0000".
  if (text == "-0.0000") text.erase(0, 1);
  return text;
}

void PrintRow(std::string_view label, const std::vector<std::string>& values) {
  std::string line(label);
  // Longer labels are kept whole and push their row to the right.
  line.resize(std::max<size_t>(line.size(), 9), ' ');
  for (const std::string& value : values) {
    line += ' ';
    if (value.size() < 12) line.append(12 - value.size(), ' ');
    line += value;
  }
  std::printf("%s\n", line.c_str());
}

}  // namespace cli
