#include "engine/engine_process.h"

#include <algorithm>
#include <mutex>

#include "engine/engine_launch.h"
#include "engine/engine_requests.h"
#include "engine/task_status_in_background.h"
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

pid_t CurrentEnginePid() {
  std::lock_guard lock(engineMutex);
  return enginePid;
}

void ForgetEngine(pid_t pid) {
  std::lock_guard lock(engineMutex);
  if (enginePid == pid) enginePid = 0;
}

// Asks the engine to shut down and waits for it; one still running when
// kEngineEndTimeout has passed since the request began is killed.
void ShutDownOrKill(pid_t pid) {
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
  // Still the engine while it ends, so that its shutdown request may go.
  pid_t pid = CurrentEnginePid();
  if (pid != 0) {
    ShutDownOrKill(pid);
    ForgetEngine(pid);
  }
  // A status query still under way fails at once with the engine gone; the
  // program's end then frees nothing that it reads.
  WaitForTaskStatusQuery();
}

bool RpcPortHeldByOwnEngine() {
  int port = RpcPortNumber(State().rpcPort);
  pid_t pid = 0;
  bool own = false;
  {
    std::lock_guard lock(engineMutex);
    own = ownProcessIsEngine;
    pid = own ? static_cast<pid_t>(platform::OwnProcessId()) : enginePid;
  }
  if (pid == 0) return false;
  // Every listener where a connection to 127.0.0.1:port may go must be one
  // that the engine holds, looked up anew for each request: the kernel
  // reports the listeners of one port cheaply, so no verdict is kept that
  // could outlive the engine it was made for.
  if (!platform::ProcessHoldsSockets(pid, platform::LoopbackListenerSockets(port))) return false;
  // An ended child's id may pass to another process once it is reaped, so
  // the child is asked after its sockets were looked at: one that has not
  // ended now had not ended then, and the sockets were its own.
  return own || !platform::WaitForChildEnd(pid, std::chrono::milliseconds(0));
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
