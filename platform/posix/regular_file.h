// Opening files that must be regular files: a FIFO, a device or a socket under
// a file's name must never make an open wait for a peer, nor be read as a file.
#pragma once

namespace platform::posix {

// open(2) of a regular file that never blocks: the file is opened with
// O_NONBLOCK, refused (EISDIR for a directory, ENXIO for anything else that is
// not a regular file), and then given back its blocking mode. The descriptor,
// or -1 with errno set.
int OpenRegularFile(const char* path, int flags, int mode);

}  // namespace platform::posix
