#include "platform/loopback_port.h"

#include <arpa/inet.h>
#include <dirent.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <set>
#include <string>
#include <string_view>

#include "platform/whole_file.h"

namespace zorvek::platform {

bool IsLoopbackPortFree(int port) {
  if (port <= 0 || port > 65535) return false;
  int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return false;
  int reuse = 1;
  setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &reuse, sizeof reuse);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = htons(static_cast<std::uint16_t>(port));
  bool free = bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
  close(fd);
  return free;
}

namespace {

constexpr unsigned kListenState = 0x0A;

// The local addresses at which a listener takes connections to 127.0.0.1,
// as /proc/net/tcp and tcp6 write them.
bool TakesLoopbackV4(std::string_view address) {
  return address == "0100007F" || address == "00000000" || address == "00000000000000000000000000000000" ||
         address == "0000000000000000FFFF00000100007F";
}

// Adds the inodes of the sockets in the table `path` that listen on `port`
// where a connection to 127.0.0.1 goes.
void AddLoopbackListeners(const char* path, int port, std::set<unsigned long>& inodes) {
  std::string table = ReadWholeFile(path).value_or(std::string());
  std::size_t start = table.find('\n');  // past the heading
  while (start != std::string::npos && start + 1 < table.size()) {
    std::size_t end = table.find('\n', start + 1);
    std::string line = table.substr(start + 1, end == std::string::npos ? std::string::npos : end - start - 1);
    start = end;
    char address[40] = {};
    unsigned localPort = 0, state = 0;
    unsigned long inode = 0;
    if (std::sscanf(line.c_str(), "%*d: %39[0-9A-Fa-f]:%X %*[0-9A-Fa-f]:%*X %X %*X:%*X %*X:%*X %*X %*u %*u %lu", address,
                    &localPort, &state, &inode) != 4) {
      continue;
    }
    if (state == kListenState && static_cast<int>(localPort) == port && TakesLoopbackV4(address)) inodes.insert(inode);
  }
}

std::set<unsigned long> SocketsHeldBy(pid_t pid) {
  std::set<unsigned long> sockets;
  std::string folder = "/proc/" + std::to_string(pid) + "/fd";
  DIR* fds = opendir(folder.c_str());
  if (fds == nullptr) return sockets;
  while (dirent* entry = readdir(fds)) {
    char target[64] = {};
    std::string link = folder + "/" + entry->d_name;
    if (readlink(link.c_str(), target, sizeof target - 1) <= 0) continue;
    unsigned long inode = 0;
    if (std::sscanf(target, "socket:[%lu]", &inode) == 1) sockets.insert(inode);
  }
  closedir(fds);
  return sockets;
}

}  // namespace

std::set<unsigned long> LoopbackListenerSockets(int port) {
  std::set<unsigned long> listeners;
  if (port <= 0 || port > 65535) return listeners;
  AddLoopbackListeners("/proc/net/tcp", port, listeners);
  AddLoopbackListeners("/proc/net/tcp6", port, listeners);
  return listeners;
}

bool ProcessHoldsSockets(pid_t pid, const std::set<unsigned long>& sockets) {
  if (pid <= 0 || sockets.empty()) return false;
  std::set<unsigned long> held = SocketsHeldBy(pid);
  return std::includes(held.begin(), held.end(), sockets.begin(), sockets.end());
}

}  // namespace zorvek::platform
