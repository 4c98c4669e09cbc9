// Runs a command-line tool for a test (7zz, python3). Header-only, so that
// test programs built without the support library share it too.
#pragma once

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "support/child_wait.h"

extern char** environ;

namespace zorvek::test {

// A tool makes a test's files within seconds.
constexpr std::chrono::seconds kToolDeadline{20};

// Runs `argv` (found on PATH, no shell) in `folder` with its standard output
// thrown away; the exit status, or -1 when it did not start or did not exit
// (one still running after `deadline` is killed).
inline int RunTool(const std::vector<std::string>& argv, const std::filesystem::path& folder,
                   std::chrono::milliseconds deadline = kToolDeadline) {
  std::vector<char*> args;
  for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
  args.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  int spawned = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) return -1;
  std::optional<int> status = WaitForEnd(pid, deadline);
  if (!status) return -1;
  return WIFEXITED(*status) ? WEXITSTATUS(*status) : -1;
}

}  // namespace zorvek::test
