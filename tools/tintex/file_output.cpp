#include "file_output.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "tintex/cli.h"

namespace cli {

void WriteFileAtomically(const std::string& path, const std::string& text, bool replace) {
  const std::string temporary = path + ".tmp-" + std::to_string(getpid());
  std::FILE* file = std::fopen(temporary.c_str(), "wx");
  if (file == nullptr) throw IoError{"cannot write " + temporary + ": " + std::strerror(errno)};
  const bool written = std::fwrite(text.data(), 1, text.size(), file) == text.size();
  const bool flushed = std::fflush(file) == 0 && fsync(fileno(file)) == 0;
  const bool closed = std::fclose(file) == 0;
  if (!written || !flushed || !closed) {
    const int error = errno;
    std::remove(temporary.c_str());
    throw IoError{"cannot write " + temporary + ": " + std::strerror(error)};
  }
  // link() refuses an existing target, where rename() replaces it.
  const int moved = replace ? std::rename(temporary.c_str(), path.c_str()) : link(temporary.c_str(), path.c_str());
  const int error = errno;
  if (moved != 0 || !replace) std::remove(temporary.c_str());
  if (moved == 0) return;
  if (error == EEXIST) throw UsageError{path + " exists; remove it first to replace it"};
  throw IoError{"cannot write " + path + ": " + std::strerror(error)};
}

}  // namespace cli
