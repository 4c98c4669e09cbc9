#include "engine/engine_launch.h"

#include <algorithm>
#include <chrono>
#include <optional>
#include <string>
#include <thread>

#include "engine/engine_command_line.h"
#include "engine/engine_configuration.h"
#include "engine/engine_endpoint.h"
#include "engine/engine_process.h"
#include "engine/public_ip.h"
#include "engine/rpc_secret.h"
#include "json/json_document.h"
#include "platform/loopback_port.h"
#include "platform/memory_file.h"
#include "platform/process.h"
#include "state/program_state.h"

namespace zorvek {

namespace {

// A freshly started engine needs a moment before it listens.
constexpr int kReadinessTimeoutMs = 5000;
constexpr auto kReadinessPollInterval = std::chrono::milliseconds(100);

// An engine that is still ending (this program's last run, shut down or
// left behind when it was killed) holds the RPC port for a few seconds.
constexpr auto kPortReleaseTimeout = std::chrono::seconds(8);
constexpr auto kPortPollInterval = std::chrono::milliseconds(100);

Text GetVersionBody() {
  return "{\"jsonrpc\":\"2.0\",\"method\":\"aria2.getVersion\",\"params\":[" + EngineTokenParameter() + "],\"id\":1}";
}

}  // namespace

int RpcPortNumber(const Text& port) {
  if (port.empty() || port.size() > 5 || port.find_first_not_of("0123456789") != Text::npos) return 0;
  return std::stoi(port);
}

bool WaitForRpcPortRelease(const Text& port) {
  int number = RpcPortNumber(port);
  if (number == 0) return true;
  auto deadline = std::chrono::steady_clock::now() + kPortReleaseTimeout;
  while (!platform::IsLoopbackPortFree(number)) {
    if (std::chrono::steady_clock::now() + kPortPollInterval > deadline) return false;
    std::this_thread::sleep_for(kPortPollInterval);
  }
  return true;
}

long GetOwnProcessId() { return static_cast<long>(platform::OwnProcessId()); }

bool WaitForEngineVersion(int timeoutMs) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  Text body = GetVersionBody();
  for (;;) {
    // No single request may outlast the check: one to a listener that never
    // answers would otherwise wait out the HTTP limits.
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    Text reply = EngineReplyText(SendEngineRequest(body, std::max(left, std::chrono::milliseconds(1))));
    // Any answer, an error included, means the engine is listening: decide now.
    if (!reply.empty()) {
      JsonDocument document;
      document.Parse(reply);
      bool ready = !document.GetText("result.version").empty();
      document.Clear();
      return ready;
    }
    if (std::chrono::steady_clock::now() + kReadinessPollInterval > deadline) return false;
    std::this_thread::sleep_for(kReadinessPollInterval);
  }
}

pid_t SpawnAria2Engine(const EngineLaunchOptions& options, const Text& publicIp, const Text& ownProcessId) {
  std::optional<Text> configuration = BuildEngineConfiguration(options.confPath, options.rpcSecret);
  if (!configuration) return 0;
  // In memory alone: no copy of the secret is ever on the disk, so none is
  // left behind however this program or the engine ends.
  platform::MemoryFile file(*configuration);
  if (file.Descriptor() < 0) return 0;
  platform::SpawnRequest request;
  request.argv = BuildEngineArguments(options, publicIp, ownProcessId);
  request.hidden = !options.showWindow;
  request.passedDescriptor = file.Descriptor();
  return SpawnEngineProcess(request);
}

int StartAria2Engine(EngineLaunchOptions options) {
  // Each launch gets a secret of its own; a caller's own secret is passed to
  // the engine as given.
  RenewRpcSecret();
  ApplyEngineLaunchDefaults(options);
  State().rpcPort = options.rpcPort;

  Text publicIp = LookUpPublicIp();
  // A port still held after the wait belongs to another running program:
  // the engine started anyway cannot listen and the readiness check fails.
  WaitForRpcPortRelease(options.rpcPort);
  if (SpawnAria2Engine(options, publicIp, std::to_string(GetOwnProcessId())) == 0) return 0;
  return WaitForEngineVersion(kReadinessTimeoutMs) ? 1 : 0;
}

}  // namespace zorvek
