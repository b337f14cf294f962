// The preferences file "VUDEREV.INI" beside the library: section "general",
// keys "illuminant" and "deltaespace".
#pragma once

#include <cstdint>

// The file's full path; empty until the library is attached.
const char* KaPreferencesPath();

// Forms the path from the library module's location; false when it cannot be
// obtained or does not fit the 260-character buffer.
bool KaFormPreferencesPath(void* module);

// The "illuminant" value (default "D65") into 32 characters; false when the
// key is there with an empty value.
bool KaReadIlluminantPref(char* tag);

// The "deltaespace" value as a context code: "Luv" 9, "CMC" 3, anything else 7.
uint16_t KaReadDeltaESpacePref();

// Writes "Luv" for 9, "CMC" for 3 and "Lab" for any other code; false when the write failed.
bool KaWriteDeltaESpacePref(uint16_t code);

// The observer name from string 2 of the module's string table, or empty.
void KaLoadObserverName(char* name);
