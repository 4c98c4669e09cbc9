// A test's own child made by fork, for code that must run in a process of
// its own (one that kills itself, limits its own writes, or ends without
// its exit routines). Header-only, so that test programs built without the
// support library share it too.
//
// A forked child holds a copy of its parent's memory with only the forking
// thread in it: a lock that another thread held at that moment (the
// locale's, the allocator's, a library's) stays held in the child for ever,
// and the child hangs at its first use. So a test forks only while its
// process has one thread, and starts the threads it needs after the fork.
#pragma once

#include <dirent.h>
#include <poll.h>
#include <sys/types.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <optional>
#include <string>
#include <utility>

#include "support/child_wait.h"

namespace zorvek::test {

// The threads of this process now, as /proc/self/task lists them; 0 when
// it cannot be read.
inline int ThreadsOfThisProcess() {
  DIR* tasks = ::opendir("/proc/self/task");
  if (tasks == nullptr) return 0;
  int count = 0;
  while (const dirent* entry = ::readdir(tasks)) {
    if (entry->d_name[0] != '.') ++count;
  }
  ::closedir(tasks);
  return count;
}

// fork(), only while this is the process's one thread: otherwise -1
// without a child, and `why` says how many threads there are.
inline pid_t ForkWhileAlone(std::string* why = nullptr) {
  const int threads = ThreadsOfThisProcess();
  if (threads != 1) {
    if (why != nullptr) {
      *why = "not forked: the process has " + std::to_string(threads) +
             " threads, and a lock that another one holds would stay held in the child";
    }
    return -1;
  }
  pid_t pid = ::fork();
  if (pid < 0 && why != nullptr) *why = "fork failed";
  return pid;
}

// A running child and the read end of the pipe it reports on. One that a
// test leaves without finishing it (a failed assertion) is killed.
struct ReportingChild {
  pid_t pid = -1;     // -1: no child; `error` says why
  int report = -1;
  std::string error;

  ReportingChild() = default;
  ReportingChild(ReportingChild&& other) noexcept
      : pid(std::exchange(other.pid, -1)), report(std::exchange(other.report, -1)), error(std::move(other.error)) {}
  ReportingChild& operator=(ReportingChild&&) = delete;
  ~ReportingChild() {
    if (report >= 0) ::close(report);
    if (pid > 0) WaitForEnd(pid, std::chrono::milliseconds(0));
  }
};

// Forks a child that runs `body(reportFd)`, writes what it has to say to
// `reportFd`, and exits with what `body` returns (never through the
// parent's exit routines or test framework).
template <typename Body>
ReportingChild StartReportingChild(Body body) {
  ReportingChild child;
  int ends[2];
  if (::pipe(ends) != 0) {
    child.error = "no pipe";
    return child;
  }
  child.pid = ForkWhileAlone(&child.error);
  if (child.pid == 0) {
    ::close(ends[0]);
    ::_exit(body(ends[1]));
  }
  ::close(ends[1]);
  if (child.pid < 0) {
    ::close(ends[0]);
    return child;
  }
  child.report = ends[0];
  return child;
}

// How a child ended: its wait status (empty when it was still running at
// the deadline, and then killed), and all it reported.
struct ChildEnd {
  std::optional<int> status;
  std::string report;
};

// Reads the child's report until the child closes it and then waits for
// its end, both within `timeout`: a child that hangs, with its report open
// or not, is killed at the deadline.
inline ChildEnd FinishChild(ReportingChild& child, std::chrono::milliseconds timeout) {
  using Clock = std::chrono::steady_clock;
  const Clock::time_point deadline = Clock::now() + timeout;
  auto left = [&] {
    return std::max(std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()),
                    std::chrono::milliseconds(0));
  };
  ChildEnd end;
  if (child.pid <= 0) return end;
  char buffer[4096];
  for (;;) {
    pollfd ready{child.report, POLLIN, 0};
    const int polled = ::poll(&ready, 1, static_cast<int>(left().count()));
    if (polled < 0 && errno == EINTR) continue;
    if (polled <= 0) break;  // the deadline
    const ssize_t got = ::read(child.report, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;  // closed: the child has ended or is ending
    end.report.append(buffer, static_cast<std::size_t>(got));
  }
  ::close(child.report);
  child.report = -1;
  end.status = WaitForEnd(child.pid, left());
  child.pid = -1;
  return end;
}

}  // namespace zorvek::test
