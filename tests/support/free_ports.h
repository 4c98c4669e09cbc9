// Free TCP ports on loopback, for servers and engines that tests start.
#pragma once

#include "engine/engine_launch_options.h"

namespace zorvek::test {

// A TCP port on loopback that was free a moment ago.
int FreeTcpPort();

// Gives an engine launch an RPC, a listen and a DHT port that were free a
// moment ago, three different ones.
void UseFreeEnginePorts(EngineLaunchOptions& options);

}  // namespace zorvek::test
