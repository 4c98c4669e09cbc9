// Starting the download engine and checking that it answers.
#pragma once

#include "core/text.h"
#include "engine/engine_launch_options.h"

namespace zorvek {

// Starts aria2c hidden (output to /dev/null) with the options filled in,
// copies the RPC port into ProgramState.rpcPort and waits a few seconds at
// most for the engine to answer aria2.getVersion. While the RPC port on
// loopback is still held, it first waits (8 s at most) for its release.
// Returns 1 when it answered with a version, else 0 (not started, never
// listening, wrong secret, port held by another program).
int StartAria2Engine(EngineLaunchOptions options);

// Waits until nothing listens on 127.0.0.1:`port` any more, 8 s at most;
// false when the port is still held. A text that is no port number is not
// waited for.
bool WaitForRpcPortRelease(const Text& port);

// The port number that the text `port` gives; 0 when it is no port number.
int RpcPortNumber(const Text& port);

// The id of this process, as the engine's --stop-with-process needs it.
long GetOwnProcessId();

// Asks the engine at ProgramState.rpcPort for its version until it answers
// or `timeoutMs` has passed; true when the answer carries a version.
bool WaitForEngineVersion(int timeoutMs);

}  // namespace zorvek
