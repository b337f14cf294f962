// The error of the last failing platform call of this thread (an errno value).
#pragma once

#include <cstdint>

namespace platform::posix {

inline thread_local uint32_t tLastError = 0;

inline void SetLastError(int error) { tLastError = static_cast<uint32_t>(error); }

}  // namespace platform::posix
