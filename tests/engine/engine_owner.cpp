// Not a test: a stand-in for the program that owns the engine. It starts
// the real engine with the program's own launch, submits one download and
// then waits to be killed.
//   engine_owner ARIA2C RPC_PORT LISTEN_PORT DHT_PORT URL DIR OUT
#include <unistd.h>

#include <cstdio>

#include "engine/add_uri_request.h"
#include "engine/engine_launch.h"
#include "engine/public_ip.h"
#include "platform/native_text.h"

int main(int argc, char** argv) {
  if (argc != 8) return 2;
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
  if (zorvek::PostAria2AddUri(request).empty()) return 4;
  for (;;) pause();
}
