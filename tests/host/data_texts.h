// The texts of the data files host scenarios lay beside the library.
#pragma once

#include <string>
#include <vector>

namespace host {

inline std::string Ini(const std::string& lines) { return "[general]\n" + lines; }

// A CIEI text: the magic, a quoted name, then the samples.
inline std::string Ciei(const std::string& name, const std::vector<double>& samples, const std::string& before = "") {
  std::string text = before + "CIEI\n\"" + name + "\"\n";
  for (double sample : samples) text += std::to_string(sample) + "\n";
  return text;
}

// The samples 1, 2, ... count.
inline std::vector<double> Ramp(int count) {
  std::vector<double> samples;
  for (int i = 1; i <= count; ++i) samples.push_back(i);
  return samples;
}

// A one-channel filter in the DNRS form.
inline std::string Csf(const std::string& tag, const std::string& name) {
  std::string weights;
  for (int i = 0; i < 32; ++i) weights += i < 16 ? "1.0 " : "0.0 ";
  return "// a filter file\nDNRS tag \"" + tag + "\" name \"" + name +
         "\" filter_channels \"1\" filter_items \"32\"\n"
         "channel_data \"" + weights + "\" channel_title \"B\" channel_format \"#0.000\" channel_name \"Blue\"\n";
}

}  // namespace host
