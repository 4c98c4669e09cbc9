#include "platform/child_process.h"

#include <signal.h>
#include <sys/wait.h>

#include <cerrno>
#include <condition_variable>
#include <map>
#include <mutex>
#include <thread>

namespace zorvek::platform {

namespace {

// After a kill the child is gone within moments; this only bounds a wait
// that would otherwise have no end.
constexpr std::chrono::seconds kReapAfterKill{5};

// Which watched children have ended. Never destroyed: reaper threads may
// still report while the process ends.
struct Children {
  std::mutex mutex;
  std::condition_variable ended;
  std::map<pid_t, bool> hasEnded;
};

Children& Watched() {
  static Children* children = new Children;
  return *children;
}

void Reap(pid_t pid) {
  // Wait without reaping first: until it is reaped under the lock, the id
  // cannot pass to another process, so KillChild never hits a stranger.
  siginfo_t info{};
  while (waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOWAIT) < 0 && errno == EINTR) {
  }
  Children& children = Watched();
  {
    std::lock_guard lock(children.mutex);
    while (waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
    }
    children.hasEnded[pid] = true;
  }
  children.ended.notify_all();
}

}  // namespace

void ReapWhenEnded(pid_t pid) {
  if (pid <= 0) return;
  {
    Children& children = Watched();
    std::lock_guard lock(children.mutex);
    children.hasEnded[pid] = false;
  }
  std::thread(Reap, pid).detach();
}

bool WaitForChildEnd(pid_t pid, std::chrono::milliseconds timeout) {
  Children& children = Watched();
  std::unique_lock lock(children.mutex);
  return children.ended.wait_for(lock, timeout, [&] {
    auto found = children.hasEnded.find(pid);
    return found == children.hasEnded.end() || found->second;
  });
}

void KillChild(pid_t pid) {
  {
    Children& children = Watched();
    std::lock_guard lock(children.mutex);
    auto found = children.hasEnded.find(pid);
    if (found == children.hasEnded.end() || found->second) return;
    kill(pid, SIGKILL);
  }
  WaitForChildEnd(pid, kReapAfterKill);
}

}  // namespace zorvek::platform
