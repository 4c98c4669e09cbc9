// One download through the engine path: submit, then poll until complete.
#include <cstdio>
#include <thread>

#include "bench_engine.h"
#include "bench_main.h"

namespace zorvek::bench {

// download URL FOLDER: prints "seconds S peak_kib K".
int RunDownloadBench(const std::vector<std::string>& args) {
  if (args.size() != 2) return Usage();
  const std::string folder = args[1] + "/";
  BenchEngine engine(folder + "engine/");
  if (!engine.Started()) return Fail("the engine did not start");
  Clock::time_point start = Clock::now();
  TaskStatus status;
  status.gid = engine.Submit(args[0], folder + "downloads/", "package.bin");
  if (status.gid.empty()) return Fail("the engine refused the download");
  while (true) {
    QueryAria2TaskStatus(status);
    if (IsComplete(status)) break;
    if (HasFailed(status)) return Fail(("the download failed: " + status.statusText + " " + status.errorText).c_str());
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  double seconds = SecondsSince(start);
  std::printf("seconds %.3f peak_kib %ld\n", seconds, engine.PeakMemoryKib());
  return 0;
}

}  // namespace zorvek::bench
