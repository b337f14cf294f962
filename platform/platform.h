// The library's one interface to the operating system. Everything outside
// platform/ reaches files, directories, INI files, the registry, global memory,
// modules, resources, message boxes and the locale through these calls only.
// The calls keep the Windows semantics the library was designed against; the
// POSIX backend in platform/posix stands them in on Linux.
#pragma once

#include <climits>
#include <cstddef>
#include <cstdint>
#include <string>

namespace platform {

// ---------------------------------------------------------------- paths

// Separator between a directory and a file name on this platform.
#ifdef _WIN32
inline constexpr char kPathSeparator = '\\';
#else
inline constexpr char kPathSeparator = '/';
#endif
// Room for a path with its NUL. Windows' limit is 260; here the system's own,
// so that a library in a deep directory still finds its files.
#ifdef _WIN32
inline constexpr uint32_t kMaxPath = 260;
#else
inline constexpr uint32_t kMaxPath = PATH_MAX;
#endif

// Double-byte lead bytes of the system code page: none here (single bytes or UTF-8).
bool IsDBCSLeadByte(uint8_t byte);

// ---------------------------------------------------------------- modules

using ModuleHandle = void*;

// The module that holds the library code (libtintex.so, or the test binary
// that links the static core).
ModuleHandle ThisModule();

// Full path of a module's file, like GetModuleFileNameA: at most size - 1
// characters and a NUL; answers the number of characters copied, 0 on failure
// (also when the buffer is too small). A null module names the executable.
uint32_t ModuleFileName(ModuleHandle module, char* buffer, uint32_t size);

// Run-time loading. "name.dll" maps to "libname.so" (lower case), looked for in
// the library's own directory first, then on the normal dlopen path.
using LibraryHandle = void*;
LibraryHandle LoadLibrary(const char* name);
void* GetProcAddress(LibraryHandle library, const char* name);
bool FreeLibrary(LibraryHandle library);

// For a message about a module that could not be loaded: the file LoadLibrary
// looks for ("libkucmm.so" for "kucmm.dll") and where it looks, as a phrase
// ("the directory of libtintex.so (/usr/lib/tintex) or the library search path").
std::string LibraryFileName(const char* name);
std::string LibrarySearchPlaces();

// ---------------------------------------------------------------- resources

// Resource types of the library module.
inline constexpr uint32_t kResourceMessage = 256;
inline constexpr uint32_t kResourceObserver = 1024;
inline constexpr uint32_t kResourceIlluminant = 1026;
inline constexpr uint32_t kResourceDensityFilter = 1029;

struct ResourceData {
  const char* data;  // the resource bytes; text resources end with a NUL counted in size
  uint32_t size;
};

// Finds a resource by numeric type and name (names compare case-insensitively).
// False when the module is null or has no such resource.
bool FindResource(ModuleHandle module, uint32_t type, const char* name, ResourceData* out);

// String-table entry, like LoadStringA: copies at most size - 1 characters and a
// NUL, answers the count copied; 0 when the string does not exist.
uint32_t LoadString(ModuleHandle module, uint32_t id, char* buffer, uint32_t size);

// ---------------------------------------------------------------- files

using FileHandle = intptr_t;
inline constexpr FileHandle kInvalidFile = -1;

inline constexpr uint32_t kGenericRead = 0x80000000u;
inline constexpr uint32_t kGenericWrite = 0x40000000u;
inline constexpr uint32_t kShareRead = 0x1;
inline constexpr uint32_t kShareWrite = 0x2;

// Creation dispositions, numbered as on Windows.
inline constexpr uint32_t kCreateNew = 1;
inline constexpr uint32_t kCreateAlways = 2;
inline constexpr uint32_t kOpenExisting = 3;
inline constexpr uint32_t kOpenAlways = 4;
inline constexpr uint32_t kTruncateExisting = 5;

// Move methods of SetFilePointer.
inline constexpr uint32_t kFileBegin = 0;
inline constexpr uint32_t kFileCurrent = 1;
inline constexpr uint32_t kFileEnd = 2;

inline constexpr uint32_t kInvalidFileSize = 0xFFFFFFFFu;
inline constexpr uint32_t kInvalidSetFilePointer = 0xFFFFFFFFu;

// Opens regular files only, and never waits: a FIFO, socket or device under
// the name is refused at once (ENXIO). Writers exclude one another, as files
// shared for reading only do on Windows: while a handle with write access is
// open, another open with write access fails (EBUSY), from this process or
// another, and truncates nothing. Reading is not restricted.
FileHandle CreateFile(const char* path, uint32_t access, uint32_t share, uint32_t disposition);
// A new empty file in the directory of path, to be put in its place by
// ReplaceFile: opened for reading and writing (held against other writers),
// with the permissions of the file at path. Its path goes to temporary (size
// bytes with the NUL).
FileHandle CreateReplacementFile(const char* path, char* temporary, uint32_t size);
// Puts the file at replacement in the place of path in one step: path names
// either the old file or the new one, never a mix. False leaves both.
bool ReplaceFile(const char* replacement, const char* path);
bool DeleteFile(const char* path);
// Waits until what was written to the file is on its storage.
bool FlushFileBuffers(FileHandle file);

// Which file a handle or path names, and its state.
struct FileInformation {
  uint64_t volume;      // with index: the file itself
  uint64_t index;
  uint64_t size;
  uint64_t changeTime;  // nanoseconds; moves with every change of contents or size
  uint32_t links;       // names of the file; 0 once it is deleted
  // The change time lies before the clock's current tick, so that any later
  // change moves it. A file changed within the tick may change again unseen.
  bool settled;
};
bool GetFileInformation(FileHandle file, FileInformation* information);
// Of the file that the path names now; false when it names none.
bool GetPathInformation(const char* path, FileInformation* information);
// True when the call worked; *transferred may be less than count at the end of a file.
bool ReadFile(FileHandle file, void* buffer, uint32_t count, uint32_t* transferred);
bool WriteFile(FileHandle file, const void* buffer, uint32_t count, uint32_t* transferred);
// New position (low 32 bits), or kInvalidSetFilePointer.
uint32_t SetFilePointer(FileHandle file, int32_t distance, uint32_t method);
// Size (low 32 bits), or kInvalidFileSize.
uint32_t GetFileSize(FileHandle file);
bool CloseHandle(FileHandle file);
// The error of the last failed call of this thread (an errno value on POSIX,
// the system's error code on Windows).
uint32_t GetLastError();

// ---------------------------------------------------------------- directory search

inline constexpr uint32_t kFileAttributeDirectory = 0x10;
// Neither a file nor a directory (a FIFO, a socket, a device): CreateFile
// refuses it, so a search that opens what it finds skips it.
inline constexpr uint32_t kFileAttributeDevice = 0x40;
inline constexpr uint32_t kFileAttributeNormal = 0x80;

struct FindData {
  uint32_t attributes;      // kFileAttributeDirectory, kFileAttributeDevice or kFileAttributeNormal
  uint32_t sizeHigh;
  uint32_t sizeLow;
  char fileName[kMaxPath];  // the entry's name without its directory
};

using FindHandle = intptr_t;
inline constexpr FindHandle kInvalidFind = -1;

// The pattern is a directory, the separator and a wildcard name ("*", "?"),
// matched case-insensitively as on Windows ("*.*" matches every name, "." and
// ".." included). Entries come in the order the system lists them.
FindHandle FindFirstFile(const char* pattern, FindData* data);
bool FindNextFile(FindHandle search, FindData* data);
bool FindClose(FindHandle search);

// ---------------------------------------------------------------- INI files

// Like GetPrivateProfileStringA: sections and keys case-insensitive, value
// blanks trimmed, the default when absent; copies at most size - 1 characters
// and a NUL, answers the count copied.
uint32_t GetPrivateProfileString(const char* section, const char* key, const char* defaultValue,
                                 char* buffer, uint32_t size, const char* path);
// Creates file, section and key as needed and keeps every other line. A
// symlink is followed and its target written; mode and owner are kept. The
// file is replaced atomically where its directory can take a temporary file
// and it has one link, else rewritten in place. A file without write
// permission for this user (or without any write bit) is never replaced.
// Files over 16 MiB are neither read nor written.
bool WritePrivateProfileString(const char* section, const char* key, const char* value,
                               const char* path);

// ---------------------------------------------------------------- per-user files

// The user's own directories for the library, where Windows would virtualise
// writes to a program's folder: kUserSettings is
// ${XDG_CONFIG_HOME:-~/.config}/tintex, kUserData ${XDG_DATA_HOME:-~/.local/share}/tintex
// (a relative XDG value is ignored). Copies at most size - 1 characters and a
// NUL; answers the count copied, 0 when there is none (no HOME) or it does not fit.
enum class UserDirectory { kUserSettings, kUserData };
uint32_t GetUserDirectory(UserDirectory which, char* buffer, uint32_t size);
// Whether this user may create files in the directory.
bool IsDirectoryWritable(const char* path);
// Whether the path names an existing regular file (a symlink is followed).
bool IsRegularFile(const char* path);
// Creates the directory and its missing parents; true when it exists afterwards.
bool CreateDirectoryPath(const char* path);

// ---------------------------------------------------------------- registry

using RegistryKey = intptr_t;
inline constexpr RegistryKey kHkeyCurrentUser = static_cast<RegistryKey>(0x80000001);

inline constexpr uint32_t kRegNone = 0;
inline constexpr uint32_t kRegSz = 1;
inline constexpr uint32_t kRegBinary = 3;
inline constexpr uint32_t kRegDword = 4;

inline constexpr long kErrorSuccess = 0;
inline constexpr long kErrorFileNotFound = 2;
inline constexpr long kErrorAccessDenied = 5;  // the store cannot be read or written
inline constexpr long kErrorInvalidHandle = 6;
inline constexpr long kErrorOutOfMemory = 14;
inline constexpr long kErrorInvalidParameter = 87;
inline constexpr long kErrorMoreData = 234;

// The store is a text file at $TINTEX_REGISTRY, else
// ${XDG_CONFIG_HOME:-$HOME/.config}/tintex/registry.ini.
// Opens or creates a key below a root; *existed tells whether it was there.
long RegCreateKey(RegistryKey root, const char* subKey, RegistryKey* key, bool* existed);
// Like RegQueryValueExA: a null data pointer asks for the size; a buffer too
// small answers kErrorMoreData with the size needed.
long RegQueryValue(RegistryKey key, const char* name, uint32_t* type, uint8_t* data, uint32_t* size);
long RegSetValue(RegistryKey key, const char* name, uint32_t type, const uint8_t* data, uint32_t size);
// Like RegDeleteValueA: kErrorFileNotFound when the key has no such value.
long RegDeleteValue(RegistryKey key, const char* name);
long RegCloseKey(RegistryKey key);

// ---------------------------------------------------------------- global memory

using GlobalHandle = void*;
inline constexpr uint32_t kGmemMoveable = 0x2;
inline constexpr uint32_t kGmemZeroInit = 0x40;
inline constexpr uint32_t kGmemShare = 0x2000;  // process-local here

// Handles come from a table: locking, unlocking or freeing a handle that was
// never allocated or is already freed fails instead of crashing.
GlobalHandle GlobalAlloc(uint32_t flags, size_t size);
void* GlobalLock(GlobalHandle memory);
// True while the block stays locked, as on Windows; false once it is unlocked
// and for a block that is not locked or not known.
bool GlobalUnlock(GlobalHandle memory);
// Null on success, the handle itself on failure.
GlobalHandle GlobalFree(GlobalHandle memory);
size_t GlobalSize(GlobalHandle memory);

// ---------------------------------------------------------------- system

struct OsVersion {
  uint32_t platformId;  // 1: Windows 95 family, 2: NT family
  uint32_t major;
  uint32_t minor;
};
inline constexpr uint32_t kPlatformWin32Windows = 1;
inline constexpr uint32_t kPlatformWin32NT = 2;

// NT 4.0 unless TINTEX_WINDOWS_VERSION=platform.major.minor or a test says otherwise.
bool GetVersion(OsVersion* version);

// Milliseconds from a monotonic clock, wrapping at 2^32.
uint32_t GetTickCount();

// An environment variable, or null.
const char* GetEnvironmentVariable(const char* name);

// ---------------------------------------------------------------- user interface

using WindowHandle = void*;

inline constexpr uint32_t kMbOk = 0x0;
inline constexpr uint32_t kMbOkCancel = 0x1;
inline constexpr uint32_t kMbYesNoCancel = 0x3;
inline constexpr uint32_t kMbYesNo = 0x4;
inline constexpr uint32_t kMbIconHand = 0x10;
inline constexpr uint32_t kMbIconQuestion = 0x20;
inline constexpr uint32_t kMbIconExclamation = 0x30;
inline constexpr uint32_t kMbIconAsterisk = 0x40;
inline constexpr uint32_t kMbDefButton2 = 0x100;
inline constexpr uint32_t kMbDefButton3 = 0x200;
inline constexpr uint32_t kMbTopmost = 0x40000;

inline constexpr int kIdOk = 1;
inline constexpr int kIdCancel = 2;
inline constexpr int kIdYes = 6;
inline constexpr int kIdNo = 7;

WindowHandle GetForegroundWindow();
// Writes one line "caption: text" to standard error and answers the style's
// default button (a test hook may answer instead).
int MessageBox(WindowHandle owner, const char* text, const char* caption, uint32_t style);

// Combo boxes: a handle stands for a list object that records added strings.
inline constexpr uint32_t kCbAddString = 0x143;
inline constexpr intptr_t kCbErr = -1;
inline constexpr intptr_t kCbErrSpace = -2;
WindowHandle CreateListControl();
void DestroyListControl(WindowHandle control);
// CB_ADDSTRING answers the new string's index; an unknown handle or message
// answers kCbErr, no room for the string kCbErrSpace.
intptr_t SendMessage(WindowHandle control, uint32_t message, uintptr_t wParam, intptr_t lParam);
// Number of strings in a list object, and the i-th one (null when out of range).
size_t ListControlCount(WindowHandle control);
const char* ListControlString(WindowHandle control, size_t index);

// Locale comparison, like CompareStringA: 1 less, 2 equal, 3 greater, 0 on failure.
// A length of -1 means NUL-terminated.
inline constexpr uint32_t kLocaleUserDefault = 0x400;
inline constexpr uint32_t kNormIgnoreCase = 0x1;
int CompareString(uint32_t locale, uint32_t flags, const char* a, int lengthA, const char* b,
                  int lengthB);

// ---------------------------------------------------------------- structured exceptions

// Hardware faults are not translated into exceptions on Linux: installing a
// translator records it and nothing calls it.
using StructuredExceptionTranslator = void (*)(uint32_t code, void* pointers);
void SetStructuredExceptionTranslator(StructuredExceptionTranslator translator);

}  // namespace platform
