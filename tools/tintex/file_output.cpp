/*
 * Writes text to a temporary file beside the target and moves it into place once it is complete,
 * so a reader of the target does not see a half-written file. Move hides the platform difference
 * and reports failure through errno on both, which WriteFileAtomically turns into UsageError for
 * an existing target and IoError otherwise.
 */
#include "file_output.h"

#ifdef _WIN32
#define WIN32_LEAN_AND_MEAN
#include <io.h>
#include <process.h>
#include <windows.h>
#else
#include <unistd.h>
#endif

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "tintex/cli.h"

namespace cli {
namespace {

#ifdef _WIN32
int fsync(int descriptor) { return _commit(descriptor); }

// MoveFileEx refuses an existing target unless told to replace it.
int Move(const std::string& from, const std::string& to, bool replace) {
  const DWORD flags = MOVEFILE_WRITE_THROUGH | (replace ? MOVEFILE_REPLACE_EXISTING : 0);
  if (MoveFileExA(from.c_str(), to.c_str(), flags)) return 0;
  const DWORD error = GetLastError();
  // Translated to errno so the caller can test for EEXIST on either platform; other causes all
  // read as EACCES.
  errno = error == ERROR_ALREADY_EXISTS || error == ERROR_FILE_EXISTS ? EEXIST : EACCES;
  return -1;
}
#else
// link() refuses an existing target, where rename() replaces it.
int Move(const std::string& from, const std::string& to, bool replace) {
  return replace ? std::rename(from.c_str(), to.c_str()) : link(from.c_str(), to.c_str());
}
#endif

}  // namespace

void WriteFileAtomically(const std::string& path, const std::string& text, bool replace) {
  // The same directory keeps the move within one file system, and the process id keeps concurrent
  // runs apart.
  const std::string temporary = path + ".tmp-" + std::to_string(getpid());
  // The "x" makes the open fail if the temporary name is already taken.
  std::FILE* file = std::fopen(temporary.c_str(), "wx");
  if (file == nullptr) throw IoError{"cannot write " + temporary + ": " + std::strerror(errno)};
  const bool written = std::fwrite(text.data(), 1, text.size(), file) == text.size();
  // fflush hands the C library's buffer to the system first; fsync alone would miss it.
  const bool flushed = std::fflush(file) == 0 && fsync(fileno(file)) == 0;
  const bool closed = std::fclose(file) == 0;
  if (!written || !flushed || !closed) {
    // Saved because remove may overwrite errno.
    const int error = errno;
    std::remove(temporary.c_str());
    throw IoError{"cannot write " + temporary + ": " + std::strerror(error)};
  }
  const int moved = Move(temporary, path, replace);
  const int error = errno;
  // After link() the temporary name still refers to the finished file and has to go; after a
  // successful rename it no longer exists.
  if (moved != 0 || !replace) std::remove(temporary.c_str());
  if (moved == 0) return;
  if (error == EEXIST) throw UsageError{path + " exists; remove it first to replace it"};
  throw IoError{"cannot write " + path + ": " + std::strerror(error)};
}

}  // namespace cli
