#include "engine/engine_process.h"

#include <algorithm>
#include <mutex>

#include "engine/engine_launch.h"
#include "engine/engine_requests.h"
#include "platform/child_process.h"
#include "platform/loopback_port.h"
#include "platform/process.h"
#include "state/program_state.h"

namespace zorvek {

namespace {

// The launch runs on the start-up worker, the end on the UI thread.
std::mutex engineMutex;
pid_t enginePid = 0;
bool launchesRefused = false;
bool ownProcessIsEngine = false;

pid_t TakeEnginePid() {
  std::lock_guard lock(engineMutex);
  pid_t pid = enginePid;
  enginePid = 0;
  return pid;
}

}  // namespace

pid_t SpawnEngineProcess(const platform::SpawnRequest& request) {
  std::lock_guard lock(engineMutex);
  if (launchesRefused) return 0;
  pid_t pid = platform::SpawnProcess(request);
  if (pid == 0) return 0;
  platform::ReapWhenEnded(pid);
  enginePid = pid;
  return pid;
}

void EndAria2Engine() {
  pid_t pid = TakeEnginePid();
  if (pid == 0) return;
  // One that has already gone (it could not listen, say) is not asked: the
  // port may belong to another program by now.
  if (platform::WaitForChildEnd(pid, std::chrono::milliseconds(0))) return;
  // The request counts against the wait: an engine that takes the
  // connection but never answers is killed in time all the same.
  auto deadline = std::chrono::steady_clock::now() + kEngineEndTimeout;
  ShutdownAria2Engine();
  auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
  if (!platform::WaitForChildEnd(pid, std::max(left, std::chrono::milliseconds(0)))) platform::KillChild(pid);
}

bool RpcPortHeldByOwnEngine() {
  pid_t pid = 0;
  {
    std::lock_guard lock(engineMutex);
    pid = ownProcessIsEngine ? static_cast<pid_t>(platform::OwnProcessId()) : enginePid;
  }
  if (pid == 0) return false;
  // An ended child's id may pass to another process once it is reaped.
  if (!ownProcessIsEngine && platform::WaitForChildEnd(pid, std::chrono::milliseconds(0))) return false;
  return platform::LoopbackListenersBelongTo(RpcPortNumber(State().rpcPort), pid);
}

void TakeOwnProcessAsEngine(bool own) {
  std::lock_guard lock(engineMutex);
  ownProcessIsEngine = own;
}

void RefuseEngineLaunches(bool refuse) {
  std::lock_guard lock(engineMutex);
  launchesRefused = refuse;
}

bool EngineLaunchesRefused() {
  std::lock_guard lock(engineMutex);
  return launchesRefused;
}

}  // namespace zorvek
