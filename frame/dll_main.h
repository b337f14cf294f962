// The library's entry point, called by the loader (or its stand-in) on
// process attach and detach.
#pragma once

#include <cstdint>
#include <string>

inline constexpr uint32_t kDllProcessDetach = 0;
inline constexpr uint32_t kDllProcessAttach = 1;
inline constexpr uint32_t kDllThreadAttach = 2;
inline constexpr uint32_t kDllThreadDetach = 3;

// The Windows loader calls it as BOOL WINAPI DllMain(HINSTANCE, DWORD, LPVOID).
#if defined(_WIN32) && !defined(_WIN64)
#define TINTEX_DLL_ENTRY __stdcall
#else
#define TINTEX_DLL_ENTRY
#endif

extern "C" int TINTEX_DLL_ENTRY DllMain(void* module, uint32_t reason, void* reserved);

// Why the last process attach failed, as "step: cause"; empty when it did not.
const char* KaStartUpFailure();

// KaInitFromPrefs, saying why when it answers 0. May throw std::bad_alloc.
uint8_t KaInitFromPrefsWithCause(std::string* cause);
