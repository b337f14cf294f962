// Opening and creating files for the files service and the sectioned text
// files: a FIFO, device or socket under a file's name must never make an open
// wait for a peer, nor be read as a file; a file is replaced by writing a
// temporary file beside it and renaming that over it.
#pragma once

#include <string>

namespace platform::posix {

// open(2) of a regular file that never blocks: the file is opened with
// O_NONBLOCK, refused (EISDIR for a directory, ENXIO for anything else that is
// not a regular file), and then given back its blocking mode. The descriptor,
// or -1 with errno set.
int OpenRegularFile(const char* path, int flags, int mode);

// A new empty file beside path, opened for reading and writing, with the
// permissions of the file at path when there is one (else the usual ones, the
// umask applying); *temporary is its name. -1 with errno set on failure.
int CreateTemporaryBeside(const std::string& path, std::string* temporary);

}  // namespace platform::posix
