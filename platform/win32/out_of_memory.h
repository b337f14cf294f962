// Calls of the win32 backend answer failure when memory runs out inside them,
// with the system's own error, instead of throwing: their callers expect a
// failure value. Include after platform/win32/windows_api.h.
#pragma once

namespace platform::win32 {

template <class Result, class Body>
Result AnswerOutOfMemory(Result failure, Body&& body) {
  try {
    return body();
  } catch (...) {
    ::SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return failure;
  }
}

}  // namespace platform::win32
