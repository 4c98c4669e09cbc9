#include "platform/loopback_port.h"

#include <arpa/inet.h>
#include <dirent.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include "platform/tcp_listeners.h"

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

constexpr std::array<std::uint8_t, 4> kLoopbackV4{127, 0, 0, 1};
constexpr std::array<std::uint8_t, 4> kAnyV4{0, 0, 0, 0};

bool IsLoopbackOrAnyV4(const std::uint8_t* address) {
  return std::equal(kLoopbackV4.begin(), kLoopbackV4.end(), address) ||
         std::equal(kAnyV4.begin(), kAnyV4.end(), address);
}

// Where a connection to 127.0.0.1 may go: a socket on 127.0.0.1 or 0.0.0.0;
// an IPv6 one on :: that takes IPv4 too; or one on the mapped form of
// either IPv4 address.
bool Takes127001(const TcpListener& listener) {
  const std::uint8_t* address = listener.address.data();
  if (listener.family == AF_INET) return IsLoopbackOrAnyV4(address);
  if (listener.family != AF_INET6) return false;
  constexpr std::array<std::uint8_t, 12> kMappedPrefix{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF};
  if (std::all_of(address, address + 16, [](std::uint8_t byte) { return byte == 0; })) return !listener.v6only;
  return std::equal(kMappedPrefix.begin(), kMappedPrefix.end(), address) && IsLoopbackOrAnyV4(address + 12);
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
  std::set<unsigned long> inodes;
  for (const TcpListener& listener : TcpListenersOnPort(port).value_or(std::vector<TcpListener>{})) {
    if (Takes127001(listener)) inodes.insert(listener.inode);
  }
  return inodes;
}

bool ProcessHoldsSockets(pid_t pid, const std::set<unsigned long>& sockets) {
  if (pid <= 0 || sockets.empty()) return false;
  std::set<unsigned long> held = SocketsHeldBy(pid);
  return std::includes(held.begin(), held.end(), sockets.begin(), sockets.end());
}

}  // namespace zorvek::platform
