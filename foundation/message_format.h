// Formatting of message texts loaded from resources. A loaded text is not
// trusted as a printf format: only %s, %d, %ld and %c are filled, each from
// the next argument when that argument has the conversion's kind; "%%" gives
// "%"; everything else, other conversions included, is copied as it stands.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

struct KoMessageArgument {
  enum class Kind { kText, kInteger, kCharacter };

  static KoMessageArgument Text(const char* value) { return {Kind::kText, value, 0, '\0'}; }
  static KoMessageArgument Integer(int32_t value) { return {Kind::kInteger, nullptr, value, '\0'}; }
  static KoMessageArgument Character(char value) { return {Kind::kCharacter, nullptr, 0, value}; }

  Kind kind;
  const char* text;
  int32_t integer;
  char character;
};

// Writes at most size - 1 characters and a NUL into out (size > 0); a longer
// result is cut.
void KoFormatMessage(char* out, size_t size, const char* format,
                     std::span<const KoMessageArgument> arguments);
