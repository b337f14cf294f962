// <windows.h> for the win32 backend. The A/W macros that share a name with a
// platform call are undefined here, so that the platform's own declarations
// keep their names and the backend calls the ANSI functions by their real names.
// Include this before platform/platform.h; nothing outside platform/win32 includes it.
#pragma once

#define WIN32_LEAN_AND_MEAN
#define NOMINMAX
#include <windows.h>

#undef CompareString
#undef CreateFile
#undef DeleteFile
#undef FindFirstFile
#undef FindNextFile
#undef FindResource
#undef GetEnvironmentVariable
#undef GetPrivateProfileString
#undef LoadLibrary
#undef LoadString
#undef MessageBox
#undef RegCreateKey
#undef RegDeleteValue
#undef RegQueryValue
#undef RegSetValue
#undef ReplaceFile
#undef SendMessage
#undef WritePrivateProfileString
