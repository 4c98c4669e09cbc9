// Waiting for a process to end with a deadline: the one wait of the tests
// for a child, a grandchild or an engine. Header-only, so that test programs
// built without the support library share it too.
#pragma once

#include <signal.h>
#include <sys/types.h>
#include <sys/wait.h>

#include <cerrno>
#include <chrono>
#include <optional>
#include <thread>

#include "support/process_stat.h"

namespace zorvek::test {

// What becomes of our child still running at the deadline.
enum class AtDeadline {
  kKill,   // killed and reaped: no test waits for a child without end
  kLeave,  // left running, for a test that only asks whether it has ended yet
};

// Waits up to `timeout` for the process `pid` to end. Our own child is
// reaped and its wait status is the result. Another process (a child of a
// child, an engine that a platform reaper waits for) cannot be reaped here:
// it is watched until it is gone or a zombie, gives 0, and is never killed
// here (its number may already be another's). Empty when it still runs at
// the deadline.
inline std::optional<int> WaitForEnd(pid_t pid, std::chrono::milliseconds timeout,
                                     AtDeadline atDeadline = AtDeadline::kKill) {
  auto deadline = std::chrono::steady_clock::now() + timeout;
  bool ourChild = true;
  for (;;) {
    int status = 0;
    pid_t waited = ::waitpid(pid, &status, WNOHANG);
    if (waited == pid) return status;
    ourChild = !(waited < 0 && errno == ECHILD);
    if (!ourChild) {
      char state = ReadProcessStat(pid).state;
      if (state == 0 || state == 'Z' || state == 'X') return 0;
    }
    if (std::chrono::steady_clock::now() >= deadline) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  if (ourChild && atDeadline == AtDeadline::kKill) {
    ::kill(pid, SIGKILL);
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
  }
  return std::nullopt;
}

}  // namespace zorvek::test
