// A lock file that marks the process holding it. It is held for the rest of
// the process's life and dropped by the system when the process ends, so a
// crash never leaves a stale lock; the processes a program starts never
// inherit it. The holder notes in the file whether it still runs or is
// already ending, so that another process can tell the two apart.
#pragma once

#include <string_view>

namespace zorvek::platform {

enum class ProcessLock {
  kTaken,          // this process holds it (also when it already did)
  kHeldByRunning,  // another process holds it and runs
  kHeldByEnding,   // another process holds it and is ending
  kUnavailable,    // the file cannot be opened or locked here
};

// Tries once, without waiting, to take the lock on the file `path` (GBK),
// creating the file when it is missing. Taking it notes "running".
ProcessLock TakeProcessLock(std::string_view path);

// Notes "ending" in every lock this process holds.
void MarkProcessLocksEnding();

}  // namespace zorvek::platform
