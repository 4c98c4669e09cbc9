// The download engine as the program runs it, for the measurements: unpacked
// from the program's own archive, started with the program's options on
// free ports, fed the request the start button sends for a 直连 share.
#pragma once

#include <chrono>
#include <string>

#include "core/text.h"
#include "engine/task_status.h"

namespace zorvek::bench {

using Clock = std::chrono::steady_clock;

double SecondsSince(Clock::time_point start);

class BenchEngine {
 public:
  // Unpacks and starts the engine in `folder`; Started() tells whether it came up.
  explicit BenchEngine(const std::string& folder);
  ~BenchEngine();  // kills it
  BenchEngine(const BenchEngine&) = delete;
  BenchEngine& operator=(const BenchEngine&) = delete;

  bool Started() const { return started_; }
  // Submits `url` as the program does for a 直连 share, saved as `out` in
  // `dir`; returns the task id.
  Text Submit(const std::string& url, const std::string& dir, const std::string& out);
  // The engine's peak resident memory (VmHWM) in KiB, 0 when unknown.
  long PeakMemoryKib() const;

 private:
  std::string exePath_;
  bool started_ = false;
};

// Whether the task is done ("完成"), polled as the progress tick does.
bool IsComplete(const TaskStatus& status);
bool HasFailed(const TaskStatus& status);

}  // namespace zorvek::bench
