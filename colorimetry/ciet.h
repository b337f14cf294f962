// The CIET text format of the observer tables.
#pragma once

#include <cstdint>

// Parses length characters of CIET text (the text before its NUL) into 96
// floats x̄, ȳ, z̄; false when the text is not a CIET table, tables untouched.
bool KaReadObserverText(const char* text, uint32_t length, float* tables);
