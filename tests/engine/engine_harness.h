// Helpers for tests that run the real engine: throw-away folders, free
// ports, the engine unpacked from the program's own archive, and a look at
// the engine's processes and sockets through /proc.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <string>
#include <vector>

namespace zorvek::test {

class TempFolder {
 public:
  TempFolder();
  ~TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;
  // With a trailing "/".
  const std::string& Path() const { return path_; }

 private:
  std::string path_;
};

// A TCP port on loopback that was free a moment ago.
int FreeTcpPort();

// Writes the embedded "Aria2.zip" into `folder`, extracts it there as
// start-up does, and returns the path of the unpacked aria2c.
std::string UnpackEngine(const std::string& folder);

// Live (not zombie) processes whose executable is `exePath`.
std::vector<pid_t> ProcessesRunning(const std::string& exePath);

// Waits until `pid` has ended (reaping it when it is our child).
bool WaitForProcessEnd(pid_t pid, std::chrono::milliseconds timeout);

// Kills every process running `exePath` and waits for it to go.
void KillProcessesRunning(const std::string& exePath);

// Local addresses ("127.0.0.1", "::1", "0.0.0.0", ...) of the TCP sockets
// that `pid` listens on, from /proc/net/tcp and /proc/net/tcp6.
std::vector<std::string> ListeningAddresses(pid_t pid);

std::string ReadFile(const std::string& path);
void WriteFile(const std::string& path, const std::string& content);

}  // namespace zorvek::test
