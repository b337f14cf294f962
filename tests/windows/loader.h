// The Windows loader as the host tests use it, kept apart from the library's
// headers (which declare names <windows.h> declares too).
#pragma once

#include <string>

namespace win {

void* Load(const std::string& path);  // LoadLibraryA; null on failure
void Free(void* module);
void* Find(void* module, const std::string& name);  // GetProcAddress by name
void* FindOrdinal(void* module, unsigned ordinal);  // GetProcAddress by ordinal
unsigned LastError();

// A new empty directory under the temporary directory; removed with its files.
std::string MakeTempDirectory();
void RemoveTree(const std::string& directory);
bool CopyInto(const std::string& file, const std::string& directory);
bool WriteText(const std::string& path, const std::string& text);

// A string value of a key below HKEY_CURRENT_USER, and the key's removal.
bool SetUserString(const std::string& key, const std::string& name, const std::string& value);
void DeleteUserKey(const std::string& key);

}  // namespace win
