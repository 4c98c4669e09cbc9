/*
 * Starts a program with posix_spawn from a GBK argv. Arguments and the working folder are
 * converted to UTF-8, and file actions set the folder, pass one descriptor and silence standard
 * streams.
 */
#include "platform/process.h"

#include <fcntl.h>
#include <spawn.h>
#include <unistd.h>

#include "platform/native_text.h"

// The current environment, which is passed on to the child unchanged.
extern char** environ;

namespace zorvek::platform {

namespace {

// Owns the file-actions object so that it is destroyed on every return path.
class SpawnActions {
 public:
  SpawnActions() { posix_spawn_file_actions_init(&actions_); }
  ~SpawnActions() { posix_spawn_file_actions_destroy(&actions_); }
  SpawnActions(const SpawnActions&) = delete;
  SpawnActions& operator=(const SpawnActions&) = delete;
  posix_spawn_file_actions_t* get() { return &actions_; }

 private:
  posix_spawn_file_actions_t actions_;
};

}  // namespace

pid_t SpawnProcess(const SpawnRequest& request) {
  // An empty argv or an empty program path returns 0 without starting anything.
  if (request.argv.empty() || request.argv[0].empty()) return 0;
  std::vector<std::string> native;
  for (const std::string& arg : request.argv) native.push_back(NativeFromGbk(arg));
  std::vector<char*> argv;
  // The pointers point into `native`, which must not grow or change until posix_spawn has run.
  for (std::string& arg : native) argv.push_back(arg.data());
  argv.push_back(nullptr);

  SpawnActions actions;
  std::string folder = NativeFromGbk(request.workingFolder);
  if (!folder.empty()) posix_spawn_file_actions_addchdir_np(actions.get(), folder.c_str());
  // Before the standard descriptors are opened over the one it may hold. The
  // copy loses close-on-exec, so only this program gets it.
  if (request.passedDescriptor >= 0)
    posix_spawn_file_actions_adddup2(actions.get(), request.passedDescriptor, kPassedDescriptor);
  if (request.hidden) {
    // When the program is hidden, all three standard streams go to /dev/null; otherwise they are
    // inherited.
    posix_spawn_file_actions_addopen(actions.get(), STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(actions.get(), STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(actions.get(), STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  }
  pid_t pid = 0;
  // posix_spawn does no PATH search, so argv[0] must be a path. Any nonzero result is reported as
  // 0.
  if (posix_spawn(&pid, argv[0], actions.get(), nullptr, argv.data(), environ) != 0) return 0;
  return pid;
}

pid_t OwnProcessId() { return getpid(); }

}  // namespace zorvek::platform
