// The TCP sockets that listen on a port, as the kernel itself reports them
// (sock_diag). Only listeners are looked at, so the cost does not grow with
// the connections of a busy machine.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

namespace zorvek::platform {

struct TcpListener {
  int family = 0;                          // AF_INET or AF_INET6
  std::array<std::uint8_t, 16> address{};  // as bound; an IPv4 one in its first four bytes
  bool v6only = false;                     // an IPv6 socket that takes no IPv4 connection
  unsigned long inode = 0;
};

// Every listener of this network namespace on `port`, IPv4 and IPv6; none
// when the kernel could not be asked.
std::optional<std::vector<TcpListener>> TcpListenersOnPort(int port);

}  // namespace zorvek::platform
