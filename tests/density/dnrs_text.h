// Builds filter texts in the DNRS form for the tests.
#pragma once

#include <string>

namespace dnrs {

// count numbers "0.5000" (or the value given) separated by blanks.
inline std::string Numbers(int count, const std::string& value = "0.5000") {
  std::string text;
  for (int i = 0; i < count; ++i) text += (i == 0 ? "" : " ") + value;
  return text;
}

inline std::string Quote(const std::string& text) { return "\"" + text + "\""; }

// One channel block.
inline std::string Channel(const std::string& weights, const std::string& title = "C",
                           const std::string& name = "Cyan") {
  return " channel_data " + Quote(weights) + " channel_title " + Quote(title) + " channel_format \"#0.00\"" +
         " channel_name " + Quote(name);
}

// The magic and a tag group, then filter_items "32".
inline std::string Head(const std::string& tag = "TEST", const std::string& name = "Test",
                        const std::string& channels = "1") {
  return "DNRS tag " + Quote(tag) + " name " + Quote(name) + " filter_channels " + Quote(channels) +
         " filter_items \"32\"";
}

// A complete one-channel filter.
inline std::string Filter(const std::string& tag = "TEST", const std::string& name = "Test") {
  return Head(tag, name) + Channel(Numbers(32));
}

// The mode group.
inline std::string Mode(const std::string& tag = "MODE", const std::string& name = "Mode") {
  return " mode_tag " + Quote(tag) + " mode_type \"TYPE\" mode_name " + Quote(name);
}

}  // namespace dnrs
