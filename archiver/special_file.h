// Devices, FIFOs and sockets are never made by an extraction: a device node
// in an install folder opens the machine's memory or disks to whoever runs
// the game, and a FIFO in place of a program hangs whoever opens it.
#pragma once

#include <sys/types.h>

namespace zorvek::archiver {

// What kind of special file the file type bits of `mode` name ("character
// device", "block device", "FIFO", "socket"); null for a file, a folder or
// a link.
const char* SpecialFileKind(mode_t mode);

}  // namespace zorvek::archiver
