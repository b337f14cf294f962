// Small text helpers of the posix backend. Case folding is ASCII: names of
// sections, keys and files compare like that on Windows for these texts.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace platform::posix {

char AsciiLower(char c);
bool EqualsIgnoreCase(std::string_view a, std::string_view b);
bool StartsWithIgnoreCase(std::string_view text, std::string_view prefix);
// Without leading and trailing blanks (spaces and tabs).
std::string_view TrimBlanks(std::string_view text);
// Copies text into buffer like the Windows string calls: at most size - 1
// characters and a NUL; answers the count copied (0 when size is 0).
uint32_t CopyOut(std::string_view text, char* buffer, uint32_t size);

}  // namespace platform::posix
