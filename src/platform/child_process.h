// Children this program starts and lets run: each is reaped on a thread of
// its own the moment it ends, so none stays behind as a zombie, and whoever
// started it can wait for that end with a time-out and kill it.
#pragma once

#include <sys/types.h>

#include <chrono>

namespace zorvek::platform {

// Reaps the child `pid` as soon as it ends. Call once, right after starting it.
void ReapWhenEnded(pid_t pid);

// Waits up to `timeout` for a child handed to ReapWhenEnded to end; true
// once it has ended and been reaped (at once when it already has).
bool WaitForChildEnd(pid_t pid, std::chrono::milliseconds timeout);

// Kills a child handed to ReapWhenEnded, unless it has ended already, and
// waits for it to be reaped.
void KillChild(pid_t pid);

}  // namespace zorvek::platform
