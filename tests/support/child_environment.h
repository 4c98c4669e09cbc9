// The environment of a program a test starts in a process of its own: the
// test's, with the child's data home and temporary folder both in
// `dataHome`. What the child makes for itself under the temporary folder
// (it may end without its exit routines) goes with `dataHome`.
#pragma once

#include <fcntl.h>
#include <spawn.h>
#include <sys/types.h>

#include <string>
#include <string_view>
#include <vector>

extern char** environ;

namespace zorvek::test {

inline std::vector<std::string> ChildEnvironment(const std::string& dataHome) {
  std::vector<std::string> env;
  for (char** e = environ; *e != nullptr; ++e) {
    std::string_view entry(*e);
    if (!entry.starts_with("XDG_DATA_HOME=") && !entry.starts_with("TMPDIR=")) env.emplace_back(entry);
  }
  env.push_back("XDG_DATA_HOME=" + dataHome);
  env.push_back("TMPDIR=" + dataHome);
  return env;
}

// Starts `args` (the program first) in that environment, its standard
// output to the file `out` and its standard error to `errors`; its pid, or
// 0 when it could not be started.
inline pid_t StartWithDataHome(std::vector<std::string> args, const std::string& dataHome, const std::string& out,
                               const std::string& errors) {
  std::vector<std::string> env = ChildEnvironment(dataHome);
  std::vector<char*> envp;
  for (std::string& entry : env) envp.push_back(entry.data());
  envp.push_back(nullptr);
  std::vector<char*> argv;
  for (std::string& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_addopen(&actions, 2, errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  pid_t pid = 0;
  if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data()) != 0) pid = 0;
  posix_spawn_file_actions_destroy(&actions);
  return pid;
}

}  // namespace zorvek::test
