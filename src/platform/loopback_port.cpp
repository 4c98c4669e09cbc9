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

namespace {

// True when a socket could bind the IPv4 address `address` (host order) at
// `port` now. Like a server, it reuses the address, so only a live
// listener (or a socket bound without SO_REUSEADDR) stands in its way. The
// socket is closed at once, never listened on.
bool CanBindIpv4(std::uint32_t address, int port) {
  int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return false;
  int reuse = 1;
  setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &reuse, sizeof reuse);
  sockaddr_in bound{};
  bound.sin_family = AF_INET;
  bound.sin_addr.s_addr = htonl(address);
  bound.sin_port = htons(static_cast<std::uint16_t>(port));
  const bool free = bind(fd, reinterpret_cast<sockaddr*>(&bound), sizeof bound) == 0;
  close(fd);
  return free;
}

constexpr std::array<std::uint8_t, 4> kLoopbackV4{127, 0, 0, 1};
constexpr std::array<std::uint8_t, 4> kAnyV4{0, 0, 0, 0};

bool IsLoopbackOrAnyV4(const std::uint8_t* address) {
  return std::equal(kLoopbackV4.begin(), kLoopbackV4.end(), address) ||
         std::equal(kAnyV4.begin(), kAnyV4.end(), address);
}

// Where a connection to 127.0.0.1 may go: a socket on 127.0.0.1 or 0.0.0.0;
// an IPv6 one on :: that takes IPv4 too; or one on the mapped form of
// either IPv4 address. Whether one on :: is v6-only may not be known (see
// ProcTableTakers): then `ipv4WildcardListens` decides.
bool Takes127001(const TcpListener& listener, bool ipv4WildcardListens) {
  const std::uint8_t* address = listener.address.data();
  if (listener.family == AF_INET) return IsLoopbackOrAnyV4(address);
  if (listener.family != AF_INET6) return false;
  constexpr std::array<std::uint8_t, 12> kMappedPrefix{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF};
  if (std::all_of(address, address + 16, [](std::uint8_t byte) { return byte == 0; })) {
    return listener.v6only ? !*listener.v6only : ipv4WildcardListens;
  }
  return std::equal(kMappedPrefix.begin(), kMappedPrefix.end(), address) && IsLoopbackOrAnyV4(address + 12);
}

void AddTakers(const std::vector<TcpListener>& listeners, bool ipv4WildcardListens, std::set<unsigned long>& inodes) {
  for (const TcpListener& listener : listeners) {
    if (Takes127001(listener, ipv4WildcardListens)) inodes.insert(listener.inode);
  }
}

// The takers of 127.0.0.1:`port` as /proc lists them; none when a table
// cannot be read. Beside a listener that takes 127.0.0.1 the kernel lets
// no other socket listen where it would take 127.0.0.1 too, unless both
// ask for SO_REUSEPORT (the engine does not): so the first taker found
// stands for all, and the reading stops there, before it costs the walk
// through the kernel's table of connections. Where the IPv4 table has
// none, the IPv6 table is read, and the port itself tells what it does not
// say: a socket that takes every IPv4 address of the port (on 0.0.0.0, on
// :: for both stacks, on ::ffff:0.0.0.0) keeps 127.0.0.2 from being bound,
// while one on :: that is v6-only leaves it free. Where 127.0.0.2 cannot
// be bound at all, every socket on :: counts.
std::optional<std::set<unsigned long>> ProcTableTakers(int port) {
  std::set<unsigned long> inodes;
  auto firstTaker = [](bool ipv4WildcardListens) {
    return [ipv4WildcardListens](const TcpListener& listener) { return Takes127001(listener, ipv4WildcardListens); };
  };
  std::optional<std::vector<TcpListener>> v4 = TcpListenersFromProcTable(AF_INET, port, firstTaker(true));
  if (!v4) return std::nullopt;
  AddTakers(*v4, true, inodes);
  if (!inodes.empty()) return inodes;
  const bool ipv4WildcardListens = !CanBindIpv4(INADDR_LOOPBACK + 1, port);
  std::optional<std::vector<TcpListener>> v6 =
      TcpListenersFromProcTable(AF_INET6, port, firstTaker(ipv4WildcardListens));
  if (!v6) return std::nullopt;
  AddTakers(*v6, ipv4WildcardListens, inodes);
  return inodes;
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

bool IsLoopbackPortFree(int port) { return port > 0 && port <= 65535 && CanBindIpv4(INADDR_LOOPBACK, port); }

std::set<unsigned long> LoopbackListenerSockets(int port) {
  if (port <= 0 || port > 65535) return {};
  if (std::optional<std::vector<TcpListener>> listeners = TcpListenersFromKernel(port)) {
    std::set<unsigned long> inodes;
    AddTakers(*listeners, true, inodes);  // the kernel says which are v6-only
    return inodes;
  }
  return ProcTableTakers(port).value_or(std::set<unsigned long>{});
}

bool ProcessHoldsSockets(pid_t pid, const std::set<unsigned long>& sockets) {
  if (pid <= 0 || sockets.empty()) return false;
  std::set<unsigned long> held = SocketsHeldBy(pid);
  return std::includes(held.begin(), held.end(), sockets.begin(), sockets.end());
}

}  // namespace zorvek::platform
