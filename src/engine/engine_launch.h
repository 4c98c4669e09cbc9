// Starting the download engine and checking that it answers.
#pragma once

#include <sys/types.h>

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

// Starts the engine with `options` (defaults filled in), which ends when the
// process `ownProcessId` ends; its configuration file and RPC secret reach
// it in a file of memory that only this user can read. Returns its process
// id, 0 when the configuration file cannot be read or it was not started.
pid_t SpawnAria2Engine(const EngineLaunchOptions& options, const Text& publicIp, const Text& ownProcessId);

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
