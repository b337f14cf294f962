// The library's own ICC version 2 profile engine: opens a profile file (or
// makes a new profile in memory), keeps header and tag table in memory, reads
// element bytes from the file on demand, holds stored elements in memory and
// writes everything back on request. Element bytes stay in the profile's own
// byte order. Every operation answers a status and never throws; a record
// that is not one of the engine's live records answers kKuFailure.
#pragma once

#include <cstdint>

#include "icc/profile_record.h"
#include "tintex/profile.h"

using KuStatus = uint32_t;
inline constexpr KuStatus kKuOk = 0;
inline constexpr KuStatus kKuOutOfMemory = 1;
inline constexpr KuStatus kKuFailure = 2;  // file error, wrong access, bad record, malformed file
inline constexpr KuStatus kKuTagNotFound = 3;

// Opens a profile with an access (kKuAccessRead, kKuAccessReadWrite) and a
// creation disposition of platform::CreateFile; *record is the new record on
// success and null otherwise.
KuStatus KuProfileOpen(const PROFILE& profile, uint32_t access, uint32_t creationMode,
                       KuProfileRecord** record);
KuStatus KuProfileClose(KuProfileRecord* record);
// Writes stored elements, header and tag table back to the file.
KuStatus KuProfileUpdate(KuProfileRecord* record);
KuStatus KuProfileIsValid(const KuProfileRecord* record, uint8_t* valid);
KuStatus KuProfileGetHeader(const KuProfileRecord* record, PROFILEHEADER* header);
KuStatus KuProfileSetHeader(KuProfileRecord* record, const PROFILEHEADER& header);
KuStatus KuProfileTagExists(const KuProfileRecord* record, uint32_t signature, uint8_t* exists);
// Reads up to *count bytes of an element from offset; *count becomes the number
// delivered. A count of 0 or a null buffer asks for the element's size.
KuStatus KuProfileGetElement(const KuProfileRecord* record, uint32_t signature, uint32_t offset,
                             uint32_t* count, void* buffer);
KuStatus KuProfileSetElementSize(KuProfileRecord* record, uint32_t signature, uint32_t size);
KuStatus KuProfileSetElement(KuProfileRecord* record, uint32_t signature, uint32_t offset,
                             uint32_t count, const void* data);
// Whether the record is live and open for reading and writing.
bool KuProfileAcceptsStores(const KuProfileRecord* record);

// Inside the engine.

// Makes the record a new, empty profile (abstract class, grey data, 2.0.0).
KuStatus KuProfileInitNew(KuProfileRecord& record);
// Moves table entry from to index to, with its buffer and changed flag; the
// entries between move up or down one place.
void KuProfileMoveEntry(KuProfileRecord& record, uint32_t from, uint32_t to);
// Moves every element that the tag table would overwrite beyond the table's end.
KuStatus KuProfileMakeTableRoom(KuProfileRecord& record);
// End of the data area: 512 for an empty table, else the end of the last
// entry, rounded up to a multiple of 4 when asked.
uint64_t KuProfileDataEnd(const KuProfileRecord& record, bool rounded);

// The engine's set of live records.
bool KuProfileIsLive(const KuProfileRecord* record);
