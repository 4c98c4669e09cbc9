#include "engine/engine_process.h"

#include <algorithm>
#include <mutex>
#include <set>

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
// The listeners on verifiedPort found to be the engine's; forgotten when
// another engine is started or another process taken for it.
int verifiedPort = 0;
std::set<unsigned long> verifiedListeners;

void ForgetVerifiedListeners() {
  verifiedPort = 0;
  verifiedListeners.clear();
}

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
  ForgetVerifiedListeners();
  return pid;
}

void EndAria2Engine() {
  // Still the engine while it ends, so that its shutdown request may go.
  pid_t pid = CurrentEnginePid();
  if (pid == 0) return;
  ShutDownOrKill(pid);
  ForgetEngine(pid);
}

bool RpcPortHeldByOwnEngine() {
  int port = RpcPortNumber(State().rpcPort);
  pid_t pid = 0;
  std::set<unsigned long> known;
  {
    std::lock_guard lock(engineMutex);
    pid = ownProcessIsEngine ? static_cast<pid_t>(platform::OwnProcessId()) : enginePid;
    if (port == verifiedPort) known = verifiedListeners;
  }
  if (pid == 0) return false;
  // An ended child's id may pass to another process once it is reaped.
  if (!ownProcessIsEngine && platform::WaitForChildEnd(pid, std::chrono::milliseconds(0))) return false;
  // While the engine holds its listening socket open, no other program can
  // listen where 127.0.0.1:port leads; so once the listeners on the port
  // have been found to be the engine's, it is enough that it still holds
  // them, which is cheap to see, where the table of all sockets is not.
  if (!known.empty()) return platform::ProcessHoldsSockets(pid, known);
  std::set<unsigned long> listeners = platform::LoopbackListenerSockets(port);
  if (!platform::ProcessHoldsSockets(pid, listeners)) return false;
  std::lock_guard lock(engineMutex);
  verifiedPort = port;
  verifiedListeners = std::move(listeners);
  return true;
}

void TakeOwnProcessAsEngine(bool own) {
  std::lock_guard lock(engineMutex);
  ownProcessIsEngine = own;
  ForgetVerifiedListeners();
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
