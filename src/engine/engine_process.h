// The engine process this program started, and its end. The engine takes a
// few seconds to exit after aria2.shutdown; a program that ends without
// waiting leaves it holding the RPC port, so a program started in those
// seconds could not start its own.
#pragma once

#include <sys/types.h>

#include <chrono>

#include "platform/process.h"

namespace zorvek {

// How long the end waits for the engine to go before killing it.
inline constexpr std::chrono::seconds kEngineEndTimeout{8};

// Starts the engine process and remembers it, reaping it whenever it ends.
// Returns its process id, 0 when it could not be started or launches are
// refused.
pid_t SpawnEngineProcess(const platform::SpawnRequest& request);

// Shuts the engine down (aria2.shutdown), waits for its process to end and
// reaps it; one still running kEngineEndTimeout after the request began
// (one that never answered included) is killed. Then waits for a status
// query still under way (task_status_in_background.h).
void EndAria2Engine();

// True when the listeners where a connection to
// 127.0.0.1:ProgramState.rpcPort may go are the engine this program started
// (a running child of it holds every one of them): only then may a request,
// and with it the secret, go there. A listener that takes IPv6 alone is no
// obstacle. The engine may end and another program take the port at any
// time, so every request asks again.
bool RpcPortHeldByOwnEngine();

// For tests whose stand-in engine is a server inside the test process:
// its listener counts as the engine's, checked all the same.
void TakeOwnProcessAsEngine(bool own = true);

// While refused, no engine is started: for the program's end, which may
// come while the start-up worker is still launching one (tests, whose end
// returns, lift it).
void RefuseEngineLaunches(bool refuse = true);
bool EngineLaunchesRefused();

}  // namespace zorvek
