// A message source over a fixed table, keyed by name base + number.
#pragma once

#include <initializer_list>
#include <map>
#include <string>
#include <utility>

#include "foundation/ko_exception.h"

class FakeMessageSource : public KoMessageSource {
 public:
  explicit FakeMessageSource(std::initializer_list<std::pair<const std::string, std::string>> texts)
      : texts_(texts) {}

  // Name base and number are joined without a separator, so "KoFileException" with 6 finds
  // "KoFileException6". For an unknown key the answer is false and the caller's text is left as it
  // was.
  bool LoadMessage(const char* nameBase, int16_t number, KoString& text) override {
    const auto found = texts_.find(nameBase + std::to_string(number));
    if (found == texts_.end()) return false;
    text.Assign(found->second.c_str(), static_cast<uint32_t>(found->second.size()));
    return true;
  }

 private:
  std::map<std::string, std::string> texts_;
};
