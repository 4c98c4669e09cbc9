/*
 * Implements the start-up test environment. Recorders note message boxes, shell opens and program
 * ends. The fixture points XDG_DATA_HOME at a temporary folder, answers routed HTTPS requests from
 * a per-host table and wraps each engine start to record it and assign ports. A mutex guards the
 * table and the launch records, which the server fallback and the engine starter reach from their
 * callbacks. The destructor undoes these in turn and restores the environment variable.
 */
#include "app/startup_fixture.h"

#include <cstdlib>

#include "app/startup_sequence.h"
#include "engine/engine_harness.h"
#include "engine/engine_launch.h"
#include "engine/engine_process.h"
#include "engine/public_ip.h"
#include "net/curl_request.h"
#include "state/program_state.h"

namespace zorvek::test {

int RecordingMessageBox::Show(const platform::MessageBoxRequest& request) {
  shown.push_back(request);
  // Always answers OK, so code that waits on the user goes straight on.
  return platform::kMessageResultOk;
}

bool RecordingShellOpen::Open(std::string_view target) {
  opened.emplace_back(target);
  return true;
}

void RecordingProgramEnd::End(int code) {
  codes.push_back(code);
  // The code is recorded before onEnd runs, so a test that ends a modal wait there already sees
  // it.
  if (onEnd) onEnd();
}

StartupEnvironment::StartupEnvironment() {
  // Keeps the previous value so the destructor can restore it, or unset the variable if there was
  // none.
  if (const char* xdg = std::getenv("XDG_DATA_HOME")) {
    hadXdg_ = true;
    previousXdg_ = xdg;
  }
  setenv("XDG_DATA_HOME", AppData().c_str(), 1);

  SetPublicIpPageUrl("");  // never leave this machine
  PrepareTestNetwork();
  InitCurlGlobal();
  FakeWebServer& web = RoutedServer(Scheme::kHttps);
  web.Clear();
  web.SetFallback([this](const RecordedRequest& request) {
    std::lock_guard lock(mutex_);
    auto found = replies_.find(request.Header("Host"));
    // Hosts never given to Serve get a 404 with an empty body.
    return found != replies_.end() ? found->second : CannedReply{.status = 404, .headers = {}, .body = ""};
  });

  // The real engine, on ports nobody else uses.
  SetEngineStarter([this](EngineLaunchOptions options) {
    {
      std::lock_guard lock(mutex_);
      // Records the options as the program passed them, before the ports are replaced.
      lastLaunch_ = options;
      ++launches_;
    }
    // Runs outside the lock, so the hook may call LastLaunch or Launches without deadlocking on
    // the non-recursive mutex.
    if (beforeLaunch) beforeLaunch();
    {
      std::lock_guard lock(mutex_);
      // New free ports are taken on the first start, and on every later start unless
      // samePortsEveryLaunch is set.
      if (!samePortsEveryLaunch || ports_.rpcPort.empty()) UseFreeEnginePorts(ports_);
      options.rpcPort = ports_.rpcPort;
      options.listenPort = ports_.listenPort;
      options.dhtPort = ports_.dhtPort;
    }
    int result = StartAria2Engine(options);
    std::lock_guard lock(mutex_);
    lastResult_ = result;
    return result;
  });
}

StartupEnvironment::~StartupEnvironment() {
  // Clears the starter first, since it captures this fixture.
  SetEngineStarter({});
  RefuseEngineLaunches(false);  // a recorded end may have refused them
  // The engine is killed before the temporary folder it runs from is removed.
  KillProcessesRunning(AppData() + "datatemp/aria2c");
  RoutedServer(Scheme::kHttps).Clear();
  State() = ProgramState{};
  if (hadXdg_) {
    setenv("XDG_DATA_HOME", previousXdg_.c_str(), 1);
  } else {
    unsetenv("XDG_DATA_HOME");
  }
}

void StartupEnvironment::Serve(const std::string& host, CannedReply reply) {
  std::lock_guard lock(mutex_);
  replies_[host] = std::move(reply);
}

std::vector<RecordedRequest> StartupEnvironment::RequestsTo(const std::string& host) const {
  std::vector<RecordedRequest> matching;
  // Filters by Host header and keeps arrival order.
  for (RecordedRequest& request : RoutedServer(Scheme::kHttps).Requests()) {
    if (request.Header("Host") == host) matching.push_back(std::move(request));
  }
  return matching;
}

EngineLaunchOptions StartupEnvironment::LastLaunch() const {
  std::lock_guard lock(mutex_);
  return lastLaunch_;
}

int StartupEnvironment::Launches() const {
  std::lock_guard lock(mutex_);
  return launches_;
}

int StartupEnvironment::LastLaunchResult() const {
  std::lock_guard lock(mutex_);
  return lastResult_;
}

}  // namespace zorvek::test
