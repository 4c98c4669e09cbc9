// A test's own child, for code that must run in a process of its own (one
// that kills itself, limits its own writes, or ends without its exit
// routines). Header-only, so that test programs built without the support
// library share it too.
//
// A forked child holds a copy of its parent's memory with only the forking
// thread in it: a lock that another thread held at that moment (the
// locale's, the allocator's, a library's) stays held in the child for ever,
// and the child hangs at its first use. So a test forks only while its
// process has one thread. Where other threads run (a test's own, or those
// of a sanitizer's runtime), the child is the test program started anew
// (posix_spawn) and told which job to run: a named ChildJob that gets its
// arguments as strings, so that it runs the same either way.
#pragma once

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/types.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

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

// What a child runs: a function of its arguments that writes what it has to
// say to `report` and returns the child's exit status. A job is defined
// once, at namespace scope, under a name unique in its test program:
//
//   const test::ChildJob kJob("Job", [](const std::vector<std::string>& arguments, int report) { ... });
//
// It counts on nothing of the test's memory, which a forked child shares
// and a program started anew does not: all it needs comes in its arguments. Its standard input is the test's, or the
// descriptor that the test hands it; nothing else of the test's is open.
class ChildJob {
 public:
  using Body = int (*)(const std::vector<std::string>& arguments, int report);

  ChildJob(std::string name, Body body) : name_(std::move(name)), body_(body) {
    if (!Jobs().emplace(name_, this).second) {
      std::fprintf(stderr, "two child jobs are named %s\n", name_.c_str());
      std::abort();
    }
  }
  ChildJob(const ChildJob&) = delete;
  ChildJob& operator=(const ChildJob&) = delete;

  const std::string& name() const { return name_; }
  int Run(const std::vector<std::string>& arguments, int report) const { return body_(arguments, report); }

  static const ChildJob* Named(const std::string& name) {
    auto found = Jobs().find(name);
    return found == Jobs().end() ? nullptr : found->second;
  }

 private:
  static std::map<std::string, const ChildJob*>& Jobs() {
    static std::map<std::string, const ChildJob*> jobs;
    return jobs;
  }

  std::string name_;
  Body body_;
};

// Where a child finds its report, and the switch that tells a test program
// started anew which job to run: `<program> --child-job=<name> <arguments>`.
constexpr int kChildReport = 3;
constexpr std::string_view kChildJobSwitch = "--child-job=";

// For the test program's main: runs the job that the command line names and
// gives its exit status; empty when the command line names none.
inline std::optional<int> RunChildJobOfCommandLine(int argc, char** argv) {
  if (argc < 2 || std::string_view(argv[1]).rfind(kChildJobSwitch, 0) != 0) return std::nullopt;
  const std::string name(std::string_view(argv[1]).substr(kChildJobSwitch.size()));
  const ChildJob* job = ChildJob::Named(name);
  if (job == nullptr) {
    std::fprintf(stderr, "this test program has no child job named %s\n", name.c_str());
    return 127;
  }
  return job->Run(std::vector<std::string>(argv + 2, argv + argc), kChildReport);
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

namespace child_detail {

// `fd` copied above the standard descriptors and the report, so that
// placing one never overwrites another that is still to be placed.
inline int Lifted(int fd) { return fd < 0 ? -1 : ::fcntl(fd, F_DUPFD_CLOEXEC, kChildReport + 1); }

// In a forked child: the descriptors a job starts with, as a program of its
// own gets them; then the job, and the end without the test's exit routines.
[[noreturn]] inline void RunForked(const ChildJob& job, const std::vector<std::string>& arguments, int report,
                                   int input) {
  const int liftedReport = Lifted(report);
  const int liftedInput = Lifted(input);
  if (liftedReport < 0 || (input >= 0 && liftedInput < 0)) ::_exit(126);
  if (liftedInput >= 0 && ::dup2(liftedInput, STDIN_FILENO) < 0) ::_exit(126);
  if (::dup2(liftedReport, kChildReport) < 0) ::_exit(126);
  ::close_range(kChildReport + 1, ~0U, 0);
  ::_exit(job.Run(arguments, kChildReport));
}

// The test program started anew to run `job`; -1 when it cannot be.
inline pid_t Spawn(const ChildJob& job, const std::vector<std::string>& arguments, int report, int input,
                   std::string* why) {
  std::vector<std::string> words = {"/proc/self/exe", std::string(kChildJobSwitch) + job.name()};
  words.insert(words.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  const int liftedReport = Lifted(report);
  const int liftedInput = Lifted(input);
  posix_spawn_file_actions_t actions;
  ::posix_spawn_file_actions_init(&actions);
  if (liftedInput >= 0) ::posix_spawn_file_actions_adddup2(&actions, liftedInput, STDIN_FILENO);
  ::posix_spawn_file_actions_adddup2(&actions, liftedReport, kChildReport);
  ::posix_spawn_file_actions_addclosefrom_np(&actions, kChildReport + 1);
  pid_t pid = -1;
  int failed = liftedReport < 0 || (input >= 0 && liftedInput < 0)
                   ? EMFILE
                   : ::posix_spawn(&pid, "/proc/self/exe", &actions, nullptr, argv.data(), environ);
  ::posix_spawn_file_actions_destroy(&actions);
  if (liftedReport >= 0) ::close(liftedReport);
  if (liftedInput >= 0) ::close(liftedInput);
  if (failed != 0) {
    *why = "the test program could not be started anew: " + std::string(std::strerror(failed));
    return -1;
  }
  return pid;
}

}  // namespace child_detail

// Starts a child that runs `job` on `arguments` with `input` (when not -1)
// as its standard input: forked while this process has one thread, else
// the test program started anew. The child reports on the pipe that
// FinishChild reads and exits with what the job returns.
inline ReportingChild StartReportingChild(const ChildJob& job, const std::vector<std::string>& arguments = {},
                                          int input = -1) {
  ReportingChild child;
  int ends[2];
  if (::pipe2(ends, O_CLOEXEC) != 0) {
    child.error = "no pipe";
    return child;
  }
  if (ThreadsOfThisProcess() == 1) {
    child.pid = ForkWhileAlone(&child.error);
    if (child.pid == 0) child_detail::RunForked(job, arguments, ends[1], input);
  } else {
    child.pid = child_detail::Spawn(job, arguments, ends[1], input, &child.error);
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
