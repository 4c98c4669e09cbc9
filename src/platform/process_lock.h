// A lock file that marks the process holding it. It is held for the rest of
// the process's life and dropped by the system when the process ends, so a
// crash never leaves a stale lock; the processes a program starts never
// inherit it. Nothing is ever written into the file, nor through a link: the
// holder's state is told by locks alone, so a file this user may only read
// serves as well, and a link or a file of another kind is refused.
#pragma once

#include <string_view>

namespace zorvek::platform {

enum class ProcessLock {
  kTaken,          // this process holds it (also when it already did)
  kHeldByRunning,  // another process holds it and runs
  kHeldByEnding,   // another process holds it and is ending
  kIsLink,         // the path is a symbolic link: nothing is opened through it
  kNotAFile,       // something other than a regular file stands there
  kNoAccess,       // the file can be opened neither for writing nor for reading
  kNoLocks,        // the file system takes no locks
};

// Tries once, without waiting, to take the lock on the file `path` (GBK),
// creating the file (empty, never through a link) when it is missing.
// Taking it marks this process as running.
ProcessLock TakeProcessLock(std::string_view path);

// True when a process holds the lock at `path` and has begun to end.
bool ProcessLockHolderIsEnding(std::string_view path);

// Marks this process as ending in every lock that it holds; the locks
// themselves stay held until the process is gone.
void MarkProcessLocksEnding();

}  // namespace zorvek::platform
