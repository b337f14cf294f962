// The context keeps its profile and transform handles in 32-bit fields, so
// that a host's 2804-byte context fits every build: on a 32-bit build the
// fields hold the handles themselves, on a 64-bit one ids from one
// process-wide table (0 is null).
#pragma once

#include <cstdint>

// A new id for a pointer; 0 for null (or when the table cannot grow).
uint32_t KaHandleId(void* pointer);
// The pointer of an id; null for 0 or an id that is not in use.
void* KaHandlePointer(uint32_t id);
// Forgets an id; 0 and unknown ids are ignored.
void KaHandleRelease(uint32_t id);
