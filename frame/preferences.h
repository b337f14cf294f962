// The preferences file "VUDEREV.INI" beside the library: section "general",
// keys "illuminant" and "deltaespace". A user who cannot write beside the
// library has a copy of their own in the per-user settings directory: reads
// take it when it exists, writes go to it when it exists or the library's
// directory takes no new file.
#pragma once

#include <cstdint>

// The full path of the file beside the library; empty until the library is attached.
const char* KaPreferencesPath();

// Forms the path from the library module's location; false when it cannot be
// obtained or does not fit the path buffer.
bool KaFormPreferencesPath(void* module);

// The "illuminant" value (default "D65") into 32 characters; false when the
// key is there with an empty value.
bool KaReadIlluminantPref(char* tag);

// The "deltaespace" value as a context code: "Luv" 9, "CMC" 3, anything else 7.
uint16_t KaReadDeltaESpacePref();

// Writes "Luv" for 9, "CMC" for 3 and "Lab" for any other code; false when the
// write failed, which is also reported to the user.
bool KaWriteDeltaESpacePref(uint16_t code);

// The observer name from string 2 of the module's string table, or empty.
void KaLoadObserverName(char* name);
