// The call log of the stand-in colour-management modules: each exported entry
// point records its name and arguments, which a test reads back through the
// module's StandInCalls().
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>

struct StandInCall {
  char name[48];
  size_t argumentCount;
  uintptr_t arguments[8];
};

struct StandInLog {
  size_t count;
  StandInCall calls[64];
};

// The exported accessor's type: StandInLog* StandInCalls().
using StandInCallsProc = StandInLog* (*)();

template <typename T>
uintptr_t StandInArgument(T value) {
  if constexpr (std::is_pointer_v<T>) {
    return reinterpret_cast<uintptr_t>(value);
  } else {
    return static_cast<uintptr_t>(value);
  }
}

template <typename... Args>
void StandInRecord(StandInLog& log, const char* name, Args... arguments) {
  static_assert(sizeof...(Args) <= 8);
  if (log.count == sizeof log.calls / sizeof log.calls[0]) return;
  StandInCall& call = log.calls[log.count++];
  std::strncpy(call.name, name, sizeof call.name - 1);
  call.name[sizeof call.name - 1] = '\0';
  call.argumentCount = sizeof...(Args);
  size_t i = 0;
  ((call.arguments[i++] = StandInArgument(arguments)), ...);
}
