// Global memory through the system's GlobalAlloc family.
#include "platform/win32/windows_api.h"

#include "platform/platform.h"

namespace platform {

GlobalHandle GlobalAlloc(uint32_t flags, size_t size) { return ::GlobalAlloc(flags, size); }

void* GlobalLock(GlobalHandle memory) { return ::GlobalLock(memory); }

// False is not always a failure: the system also answers FALSE when the last lock is released,
// with NO_ERROR as the last error.
bool GlobalUnlock(GlobalHandle memory) { return ::GlobalUnlock(memory) != FALSE; }

// Null means success; a failed call answers the handle itself.
GlobalHandle GlobalFree(GlobalHandle memory) { return ::GlobalFree(memory); }

size_t GlobalSize(GlobalHandle memory) { return ::GlobalSize(memory); }

}  // namespace platform
