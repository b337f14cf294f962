// The few POSIX calls the unit tests use for temporary directories and the
// environment, over the Windows C library. Forced into the unit tests of the
// Windows build only.
#pragma once

#ifdef _WIN32
#define _CRT_RAND_S  // rand_s
#include <direct.h>
#include <io.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

// Replaces the trailing XXXXXX of the template with random characters and
// creates the directory, trying again while the name is taken. (_mktemp_s
// varies only one letter per process id, and Wine reuses process ids, so
// temporary directories left by earlier runs soon take all 26 names.)
inline char* mkdtemp(char* pattern) {
  static const char kCharacters[] = "0123456789abcdefghijklmnopqrstuvwxyz";
  const size_t length = std::strlen(pattern);
  if (length < 6 || std::strcmp(pattern + length - 6, "XXXXXX") != 0) return nullptr;
  char* suffix = pattern + length - 6;
  for (int attempt = 0; attempt < 100; ++attempt) {
    unsigned int value = 0;
    if (rand_s(&value) != 0) return nullptr;
    for (int i = 0; i < 6; ++i, value /= 36) suffix[i] = kCharacters[value % 36];
    if (_mkdir(pattern) == 0) return pattern;
    if (errno != EEXIST) return nullptr;
  }
  return nullptr;
}

inline int setenv(const char* name, const char* value, int overwrite) {
  if (overwrite == 0 && std::getenv(name) != nullptr) return 0;
  return _putenv_s(name, value);
}

inline int unsetenv(const char* name) { return _putenv_s(name, ""); }
#endif
