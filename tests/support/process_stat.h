// What /proc/<pid>/stat tells of a process. Header-only, so that test
// programs built without the support library share it too.
#pragma once

#include <sys/types.h>

#include <cstdio>
#include <string>

#include "support/temp_files.h"

namespace zorvek::test {

struct ProcessStat {
  char state = 0;   // 'R', 'S', 'Z' ...; 0 when there is no such process
  pid_t parent = 0;
  long long userTicks = 0;    // processor time so far, in clock ticks
  long long systemTicks = 0;
};

inline ProcessStat ReadProcessStat(pid_t pid) {
  ProcessStat stat;
  std::string line = ReadFile("/proc/" + std::to_string(pid) + "/stat");
  // The name in parentheses may hold blanks and parentheses of its own.
  std::size_t close = line.rfind(')');
  // After the name: state, parent, then nine fields up to utime and stime.
  if (close != std::string::npos) {
    std::sscanf(line.c_str() + close + 1, " %c %d %*s %*s %*s %*s %*s %*s %*s %*s %*s %lld %lld", &stat.state,
                &stat.parent, &stat.userTicks, &stat.systemTicks);
  }
  return stat;
}

}  // namespace zorvek::test
