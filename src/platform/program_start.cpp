#include "platform/program_start.h"

#include <unistd.h>

#include "platform/child_process.h"
#include "platform/native_text.h"
#include "platform/paths.h"
#include "platform/process.h"

namespace zorvek::platform {

namespace {

std::string AbsolutePath(const std::string& path) {
  if (path.empty() || path.front() == '/') return path;
  char buffer[4096];
  if (getcwd(buffer, sizeof buffer) == nullptr) return path;
  return WithSlash(GbkFromNative(buffer)) + path;
}

}  // namespace

pid_t StartProgram(const ProgramStart& start) {
  SpawnRequest request;
  request.argv.push_back(AbsolutePath(start.path));
  request.argv.insert(request.argv.end(), start.args.begin(), start.args.end());
  request.workingFolder = start.workingFolder;
  request.hidden = false;
  pid_t pid = SpawnProcess(request);
  // A child that is let go must still be waited for, or it stays a zombie
  // until the program ends.
  if (pid > 0 && !start.keepHandle) ReapWhenEnded(pid);
  return pid;
}

}  // namespace zorvek::platform
