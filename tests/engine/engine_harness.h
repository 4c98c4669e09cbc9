// Helpers for tests that run the real engine: the engine unpacked from the
// program's own archive, and a look at the engine's processes and sockets
// through /proc. The free ports, throw-away folders and file helpers these
// tests use come along from support/.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <string>
#include <vector>

#include "support/free_ports.h"
#include "support/temp_files.h"

namespace zorvek::test {

// Writes the embedded "Aria2.zip" into `folder`, extracts it there as
// start-up does, and returns the path of the unpacked aria2c.
std::string UnpackEngine(const std::string& folder);

// Makes the engine unpacked in `folder` look every name up through
// kLoopbackDnsAddress, where no server or only a test's FakeDnsServer
// listens, and never through the machine's resolver. Before it starts.
void ResolveNamesOnLoopbackOnly(const std::string& folder);

// Live (not zombie) processes whose executable is `exePath`.
std::vector<pid_t> ProcessesRunning(const std::string& exePath);

// Processor time (user and system) that `pid` has used so far, in seconds.
double CpuSeconds(pid_t pid);

// Waits until the processes running `exePath` are exactly `pids` (in the
// order /proc lists them); false when they still are not after `timeout`.
bool WaitForProcessesRunning(const std::string& exePath, const std::vector<pid_t>& pids,
                             std::chrono::milliseconds timeout);

// Children of this process that have ended but were never reaped.
std::vector<pid_t> ZombieChildren();

// Kills every process running `exePath` and waits for it to go.
void KillProcessesRunning(const std::string& exePath);

// Local addresses ("127.0.0.1", "::1", "0.0.0.0", ...) of the TCP sockets
// that `pid` listens on, from /proc/net/tcp and /proc/net/tcp6.
std::vector<std::string> ListeningAddresses(pid_t pid);

}  // namespace zorvek::test
