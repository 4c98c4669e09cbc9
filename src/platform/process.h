// Starting programs: always an argv array, never a shell, so no value is ever
// split at blanks or read as shell syntax.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

namespace zorvek::platform {

// The descriptor under which a started program finds the one it is passed.
inline constexpr int kPassedDescriptor = 3;

struct SpawnRequest {
  std::vector<std::string> argv;  // GBK texts; argv[0] is the program path
  std::string workingFolder;      // GBK; empty keeps the current folder
  bool hidden = true;             // output to /dev/null
  int passedDescriptor = -1;      // open here, given as kPassedDescriptor; -1: none
};

// Starts the program and returns its process id, or 0 on failure.
pid_t SpawnProcess(const SpawnRequest& request);

// The id of this process.
pid_t OwnProcessId();

}  // namespace zorvek::platform
