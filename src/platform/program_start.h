// Starting a user program (not a helper the system drives): its path is made
// absolute against the current folder before the child changes folder, its
// output goes where ours goes, and a child nobody waits for is reaped.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

namespace zorvek::platform {

struct ProgramStart {
  std::string path;               // GBK; relative paths count from the current folder
  std::vector<std::string> args;  // GBK; the arguments after the program itself
  std::string workingFolder;      // GBK; empty keeps the current folder
  bool keepHandle = false;        // the caller waits for the child itself
};

// Returns the child's process id, 0 when it could not be started.
pid_t StartProgram(const ProgramStart& start);

}  // namespace zorvek::platform
