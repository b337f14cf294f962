// The user's own directories (under the roaming and local application data
// folders) and the small file tests the library makes of them.
#include "platform/win32/windows_api.h"

#include <shlobj.h>

#include <string>

#include "platform/platform.h"

namespace platform {

uint32_t GetUserDirectory(UserDirectory which, char* buffer, uint32_t size) {
  if (buffer == nullptr || size == 0) return 0;
  buffer[0] = '\0';
  char folder[MAX_PATH];
  const int id = which == UserDirectory::kUserSettings ? CSIDL_APPDATA : CSIDL_LOCAL_APPDATA;
  if (::SHGetFolderPathA(nullptr, id, nullptr, SHGFP_TYPE_CURRENT, folder) != S_OK) return 0;
  const std::string directory = std::string(folder) + "\\tintex";
  if (directory.size() >= size) return 0;
  directory.copy(buffer, directory.size());
  buffer[directory.size()] = '\0';
  return static_cast<uint32_t>(directory.size());
}

bool IsDirectoryWritable(const char* path) {
  char name[MAX_PATH];
  // A file made and removed again: the one sure answer under the system's access rules.
  if (path == nullptr || ::GetTempFileNameA(path, "tx", 0, name) == 0) return false;
  ::DeleteFileA(name);
  return true;
}

bool IsRegularFile(const char* path) {
  const DWORD attributes = path != nullptr ? ::GetFileAttributesA(path) : INVALID_FILE_ATTRIBUTES;
  return attributes != INVALID_FILE_ATTRIBUTES &&
         (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE)) == 0;
}

bool CreateDirectoryPath(const char* path) {
  if (path == nullptr || *path == '\0') return false;
  const std::string text(path);
  for (size_t at = text.find_first_of("\\/", 1); ; at = text.find_first_of("\\/", at + 1)) {
    const std::string part = text.substr(0, at);
    // A drive ("C:") is there already; anything else is made when missing.
    if (!(part.size() == 2 && part[1] == ':') && !::CreateDirectoryA(part.c_str(), nullptr) &&
        ::GetLastError() != ERROR_ALREADY_EXISTS) {
      return false;
    }
    if (at == std::string::npos) break;
  }
  const DWORD attributes = ::GetFileAttributesA(path);
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

}  // namespace platform
