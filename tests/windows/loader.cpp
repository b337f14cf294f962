/*
 * Wraps the Win32 calls the tests need to set up, load and inspect a DLL, using plain pointers,
 * strings and numbers. A test makes a directory, fills it with copied and written files, loads the
 * DLL from it and looks up entries, then frees the module before removing the directory. Failures
 * come back as null, false or an empty string, while the clean-up functions report nothing.
 */
#include "loader.h"

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <fstream>

namespace win {

void* Load(const std::string& path) { return LoadLibraryA(path.c_str()); }

void Free(void* module) { FreeLibrary(static_cast<HMODULE>(module)); }

void* Find(void* module, const std::string& name) {
  return reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(module), name.c_str()));
}

void* FindOrdinal(void* module, unsigned ordinal) {
  // The macro puts the ordinal in the low word of the name pointer; a zero high word tells
  // GetProcAddress that it is a number.
  return reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(module), MAKEINTRESOURCEA(ordinal)));
}

unsigned LastError() { return GetLastError(); }

std::string MakeTempDirectory() {
  char base[MAX_PATH], name[MAX_PATH];
  if (GetTempPathA(sizeof base, base) == 0) return "";
  // The name is free once its placeholder file is deleted, so a test started at
  // the same moment may take it first: then try another.
  for (int attempt = 0; attempt < 100; ++attempt) {
    if (GetTempFileNameA(base, "tx", 0, name) == 0) return "";
    DeleteFileA(name);
    if (CreateDirectoryA(name, nullptr)) return name;
    if (GetLastError() != ERROR_ALREADY_EXISTS) return "";
  }
  return "";
}

void RemoveTree(const std::string& directory) {
  WIN32_FIND_DATAA found;
  const HANDLE search = FindFirstFileA((directory + "\\*").c_str(), &found);
  if (search != INVALID_HANDLE_VALUE) {
    do {
      // The search also yields "." and "..", which the attribute test skips. Files go first
      // because RemoveDirectoryA takes only an empty directory.
      if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0) DeleteFileA((directory + "\\" + found.cFileName).c_str());
    } while (FindNextFileA(search, &found));
    FindClose(search);
  }
  RemoveDirectoryA(directory.c_str());
}

bool CopyInto(const std::string& file, const std::string& directory) {
  const size_t slash = file.find_last_of("\\/");
  const std::string name = slash == std::string::npos ? file : file.substr(slash + 1);
  return CopyFileA(file.c_str(), (directory + "\\" + name).c_str(), FALSE) != FALSE;
}

bool WriteText(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
  // Flushing first brings a failed disk write into the result.
  return static_cast<bool>(out.flush());
}

bool SetUserString(const std::string& key, const std::string& name, const std::string& value) {
  HKEY opened = nullptr;
  if (RegCreateKeyExA(HKEY_CURRENT_USER, key.c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, &opened, nullptr) != ERROR_SUCCESS) {
    return false;
  }
  // A REG_SZ value's size includes its terminating zero.
  const LONG result = RegSetValueExA(opened, name.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                                     static_cast<DWORD>(value.size() + 1));
  RegCloseKey(opened);
  return result == ERROR_SUCCESS;
}

void DeleteUserKey(const std::string& key) { RegDeleteKeyA(HKEY_CURRENT_USER, key.c_str()); }

}  // namespace win
