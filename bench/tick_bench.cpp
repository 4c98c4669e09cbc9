// The progress tick against a running download, as the one-second timer
// runs it: the window's thread asks for the status (the query itself runs
// on a thread of its own) and, once the answer is there, makes the texts
// and keeps the copy of the engine's control file. What the window's thread
// waits for is those two steps; the query's own time is measured beside it.
#include <algorithm>
#include <condition_variable>
#include <cstdio>
#include <filesystem>
#include <mutex>
#include <optional>
#include <thread>

#include "bench_engine.h"
#include "bench_main.h"
#include "core/byte_size.h"
#include "engine/control_file_copy.h"
#include "engine/engine_process.h"
#include "engine/task_status_in_background.h"

namespace zorvek::bench {

namespace {

double Percentile(std::vector<double> values, double share) {
  std::sort(values.begin(), values.end());
  return values[static_cast<std::size_t>(share * static_cast<double>(values.size() - 1))];
}

// The answer of the query thread, handed to the measuring thread as the
// window's event loop hands it to the window.
class Answer {
 public:
  void Put(const TaskStatus& status) {
    std::lock_guard lock(mutex_);
    status_ = status;
    arrived_.notify_all();
  }
  TaskStatus Take() {
    std::unique_lock lock(mutex_);
    arrived_.wait(lock, [&] { return status_.has_value(); });
    TaskStatus status = *status_;
    status_.reset();
    return status;
  }

 private:
  std::mutex mutex_;
  std::condition_variable arrived_;
  std::optional<TaskStatus> status_;
};

// What the window makes of a status: the progress line and the percentage.
std::size_t ShownTexts(const TaskStatus& status) {
  const Text line = status.completedText + "/" + FormatByteSize(std::strtod(status.totalLength.c_str(), nullptr)) +
                    " 剩余：" + status.remainingText + " 速度：" + status.downloadSpeedText;
  const Text percent = status.percentText + "%";
  return line.size() + percent.size();
}

}  // namespace

// tick URL FOLDER COUNT: prints "p50_us A p99_us B query_p50_us C
// query_p99_us D check_p50_us E check_p99_us F" over COUNT ticks and COUNT
// checks.
int RunTickBench(const std::vector<std::string>& args) {
  if (args.size() != 3) return Usage();
  const std::string folder = args[1] + "/";
  const int count = std::max(10, std::stoi(args[2]));
  BenchEngine engine(folder + "engine/");
  if (!engine.Started()) return Fail("the engine did not start");
  const std::string package = folder + "downloads/package.bin";
  const std::string copy = folder + "engine/package.aria2.copy";
  TaskStatus status;
  status.gid = engine.Submit(args[0], folder + "downloads/", "package.bin");
  // Measured once the task runs, so every tick sees a live download.
  for (int i = 0; i < 100 && status.statusText != "下载" && !HasFailed(status); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    QueryAria2TaskStatus(status);
  }
  Answer answer;
  std::vector<double> waits;
  std::vector<double> queries;
  std::size_t shown = 0;
  for (int i = 0; i < count; ++i) {
    Clock::time_point start = Clock::now();
    if (!StartTaskStatusQuery(status, [&answer](const TaskStatus& s) { answer.Put(s); })) {
      return Fail("a status query was still under way");
    }
    const double asking = SecondsSince(start);
    status = answer.Take();
    queries.push_back(SecondsSince(start) * 1e6);
    Clock::time_point handling = Clock::now();
    shown += ShownTexts(status);
    KeepControlFileCopy(package + ".aria2", package, copy);
    waits.push_back((asking + SecondsSince(handling)) * 1e6);
    if (HasFailed(status) || IsComplete(status)) return Fail("the download ended before the ticks did");
    WaitForTaskStatusQuery();  // its thread lets go: a second later in the program
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  if (shown == 0 || !std::filesystem::exists(copy)) return Fail("no control file was copied");
  // The check that the port is still the engine's, which every request makes
  // (part of the query above), alone.
  std::vector<double> checks;
  for (int i = 0; i < count; ++i) {
    Clock::time_point start = Clock::now();
    if (!RpcPortHeldByOwnEngine()) return Fail("the port is not the engine's");
    checks.push_back(SecondsSince(start) * 1e6);
  }
  std::printf("p50_us %.0f p99_us %.0f query_p50_us %.0f query_p99_us %.0f check_p50_us %.0f check_p99_us %.0f\n",
              Percentile(waits, 0.5), Percentile(waits, 0.99), Percentile(queries, 0.5), Percentile(queries, 0.99),
              Percentile(checks, 0.5), Percentile(checks, 0.99));
  return 0;
}

}  // namespace zorvek::bench
