// The error of the last failing platform call of this thread (an errno value).
#pragma once

#include <cerrno>
#include <cstdint>

namespace platform::posix {

inline thread_local uint32_t tLastError = 0;

inline void SetLastError(int error) { tLastError = static_cast<uint32_t>(error); }

// Runs a call's body so that running out of memory inside it answers failure
// with ENOMEM as the error, as Windows answers ERROR_NOT_ENOUGH_MEMORY, instead
// of throwing: the callers expect a failure value.
template <class Result, class Body>
Result AnswerOutOfMemory(Result failure, Body&& body) {
  try {
    return body();
  } catch (...) {
    SetLastError(ENOMEM);
    return failure;
  }
}

}  // namespace platform::posix
