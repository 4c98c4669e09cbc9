// Waiting for a child process with a deadline. Header-only, so that test
// programs built without the support library share it too.
#pragma once

#include <signal.h>
#include <sys/types.h>
#include <sys/wait.h>

#include <cerrno>
#include <chrono>
#include <thread>

namespace zorvek::test {

// Waits up to `timeout` for the child `pid` to end and reaps it, its wait
// status into `status`. One still running then is killed and reaped, and
// the wait fails: no test waits for a child without end.
inline bool WaitForChildExit(pid_t pid, std::chrono::milliseconds timeout, int* status = nullptr) {
  int ignored = 0;
  if (status == nullptr) status = &ignored;
  auto deadline = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    pid_t waited = ::waitpid(pid, status, WNOHANG);
    if (waited == pid) return true;
    if (waited < 0 && errno != EINTR) return false;  // not our child, or reaped already
    if (std::chrono::steady_clock::now() >= deadline) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  ::kill(pid, SIGKILL);
  while (::waitpid(pid, status, 0) < 0 && errno == EINTR) {
  }
  return false;
}

}  // namespace zorvek::test
