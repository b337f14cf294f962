// The library's entry point, called by the loader (or its stand-in) on
// process attach and detach.
#pragma once

#include <cstdint>

inline constexpr uint32_t kDllProcessDetach = 0;
inline constexpr uint32_t kDllProcessAttach = 1;
inline constexpr uint32_t kDllThreadAttach = 2;
inline constexpr uint32_t kDllThreadDetach = 3;

extern "C" int DllMain(void* module, uint32_t reason, void* reserved);
