// The progress tick against a running download: one status query and the
// texts made from it, as the one-second timer does.
#include <algorithm>
#include <cstdio>
#include <thread>

#include "bench_engine.h"
#include "bench_main.h"
#include "engine/engine_process.h"

namespace zorvek::bench {

namespace {

double Percentile(std::vector<double> values, double share) {
  std::sort(values.begin(), values.end());
  return values[static_cast<std::size_t>(share * static_cast<double>(values.size() - 1))];
}

}  // namespace

// tick URL FOLDER COUNT: prints "p50_us A p99_us B check_p50_us C check_p99_us D"
// over COUNT ticks and COUNT checks.
int RunTickBench(const std::vector<std::string>& args) {
  if (args.size() != 3) return Usage();
  const std::string folder = args[1] + "/";
  const int count = std::max(10, std::stoi(args[2]));
  BenchEngine engine(folder + "engine/");
  if (!engine.Started()) return Fail("the engine did not start");
  TaskStatus status;
  status.gid = engine.Submit(args[0], folder + "downloads/", "package.bin");
  // Measured once the task runs, so every tick sees a live download.
  for (int i = 0; i < 100 && status.statusText != "下载" && !HasFailed(status); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    QueryAria2TaskStatus(status);
  }
  std::vector<double> micros;
  for (int i = 0; i < count; ++i) {
    Clock::time_point start = Clock::now();
    QueryAria2TaskStatus(status);
    micros.push_back(SecondsSince(start) * 1e6);
    if (HasFailed(status) || IsComplete(status)) return Fail("the download ended before the ticks did");
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  // The check that the port is still the engine's, which every request makes
  // (part of the tick above), alone.
  std::vector<double> checks;
  for (int i = 0; i < count; ++i) {
    Clock::time_point start = Clock::now();
    if (!RpcPortHeldByOwnEngine()) return Fail("the port is not the engine's");
    checks.push_back(SecondsSince(start) * 1e6);
  }
  std::printf("p50_us %.0f p99_us %.0f check_p50_us %.0f check_p99_us %.0f\n", Percentile(micros, 0.5),
              Percentile(micros, 0.99), Percentile(checks, 0.5), Percentile(checks, 0.99));
  return 0;
}

}  // namespace zorvek::bench
