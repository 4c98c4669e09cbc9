/*
 * Runs the download engine for benchmarks: the constructor unpacks it into a folder, may overwrite
 * its configuration from ZORVEK_BENCH_CONF, and starts it hidden on free ports; Submit queues
 * downloads with the 直连 share's referer and headers; PeakMemoryKib reads its memory peak from
 * /proc; and the destructor stops it by its executable path.
 */
#include "bench_engine.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "engine/add_uri_request.h"
#include "engine/engine_harness.h"
#include "engine/engine_launch.h"
#include "engine/public_ip.h"
#include "net/curl_request.h"
#include "resolvers/share_service_table.h"
#include "support/free_ports.h"

namespace zorvek::bench {

double SecondsSince(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

BenchEngine::BenchEngine(const std::string& folder) {
  SetPublicIpPageUrl("");  // nothing leaves this machine
  InitCurlGlobal();
  exePath_ = test::UnpackEngine(folder);
  // A setting to try replaces the shipped configuration once unpacked.
  if (const char* conf = std::getenv("ZORVEK_BENCH_CONF")) {
    // The folder is joined by plain concatenation, so it must end with a path separator.
    std::filesystem::copy_file(conf, folder + "aria2.conf", std::filesystem::copy_options::overwrite_existing);
  }
  EngineLaunchOptions options;
  options.exePath = exePath_;
  test::UseFreeEnginePorts(options);
  options.showWindow = false;
  // Any result other than 1 counts as not started.
  started_ = StartAria2Engine(options) == 1;
}

BenchEngine::~BenchEngine() { test::KillProcessesRunning(exePath_); }

Text BenchEngine::Submit(const std::string& url, const std::string& dir, const std::string& out) {
  const ShareService* direct = FindShareService("直连");
  AddUriRequest request;
  request.uri = url;
  request.out = out;
  request.dir = dir;
  request.referer = direct->engineReferer();
  request.header = direct->engineHeaders();
  request.fileAllocation = "trunc";
  return PostAria2AddUri(request);
}

long BenchEngine::PeakMemoryKib() const {
  std::vector<pid_t> pids = test::ProcessesRunning(exePath_);
  if (pids.empty()) return 0;
  // Only the first process found running the executable is measured.
  std::ifstream status("/proc/" + std::to_string(pids.front()) + "/status");
  std::string line;
  while (std::getline(status, line)) {
    // stol skips the padding and stops at the unit, so "VmHWM:   5120 kB" gives 5120.
    if (line.rfind("VmHWM:", 0) == 0) return std::stol(line.substr(6));
  }
  return 0;
}

bool IsComplete(const TaskStatus& status) { return status.statusText == "完成"; }

bool HasFailed(const TaskStatus& status) { return !status.errorText.empty() || status.statusText == "无项目"; }

}  // namespace zorvek::bench
