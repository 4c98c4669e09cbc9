#include "ui/running_download.h"

#include <cstdlib>

#include "state/program_state.h"

namespace zorvek {

TaskStatus QueryRunningDownload() {
  const Text asked = State().gid;
  TaskStatus status;
  status.gid = asked;
  const Text followed = QueryAria2TaskStatus(status);
  // A task that took the place of the one asked about meanwhile stays the
  // running one.
  if (State().gid == asked) State().gid = followed;
  return status;
}

double NumericValue(const Text& text) { return std::strtod(text.c_str(), nullptr); }

}  // namespace zorvek
