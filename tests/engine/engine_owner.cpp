// Not a test: a stand-in for the program that owns the engine. It starts
// the real engine with the program's own launch, submits one download,
// waits until the engine reports bytes of it (aria2.tellStatus), makes the
// file PROGRESSED and then waits to be killed.
//   engine_owner ARIA2C RPC_PORT LISTEN_PORT DHT_PORT URL DIR OUT PROGRESSED
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <thread>

#include "engine/add_uri_request.h"
#include "engine/engine_launch.h"
#include "engine/public_ip.h"
#include "engine/task_status.h"
#include "platform/native_text.h"

namespace {

// Polls the task until the engine has some of its bytes, 30 s at most.
bool WaitForBytes(const zorvek::Text& gid) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (std::chrono::steady_clock::now() < deadline) {
    zorvek::TaskStatus status;
    status.gid = gid;
    zorvek::QueryAria2TaskStatus(status);
    if (!status.completedText.empty() && status.completedText != "0Byte") return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 9) return 2;
  auto arg = [argv](int i) { return zorvek::platform::GbkFromNative(argv[i]); };
  zorvek::SetPublicIpPageUrl("");  // never leave this machine
  zorvek::EngineLaunchOptions options;
  options.exePath = arg(1);
  options.rpcPort = arg(2);
  options.listenPort = arg(3);
  options.dhtPort = arg(4);
  if (zorvek::StartAria2Engine(options) != 1) return 3;
  zorvek::AddUriRequest request;
  request.uri = arg(5);
  request.dir = arg(6);
  request.out = arg(7);
  request.fileAllocation = "trunc";
  zorvek::Text gid = zorvek::PostAria2AddUri(request);
  if (gid.empty()) return 4;
  if (!WaitForBytes(gid)) return 5;
  std::ofstream(argv[8]) << "progressed";
  for (;;) pause();
}
