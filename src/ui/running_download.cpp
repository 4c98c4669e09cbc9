#include "ui/running_download.h"

#include <cstdlib>

#include "state/program_state.h"

namespace zorvek {

TaskStatus QueryRunningDownload() {
  TaskStatus status;
  status.gid = State().gid;
  State().gid = QueryAria2TaskStatus(status);
  return status;
}

double NumericValue(const Text& text) { return std::strtod(text.c_str(), nullptr); }

}  // namespace zorvek
