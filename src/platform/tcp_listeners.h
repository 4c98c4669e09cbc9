// The TCP sockets that listen on a port, read in one of two ways. The
// kernel reports them itself through sock_diag, looking at listeners only,
// so the cost does not grow with the sockets of a busy machine. Where that
// query is refused (a sandbox or container policy, a kernel without
// tcp_diag), /proc/net/tcp and tcp6 list them, every listener before any
// other socket; but they do not say which IPv6 sockets are v6-only, and
// each line read past the last listener may have the kernel walk its whole
// table of connections.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace zorvek::platform {

struct TcpListener {
  int family = 0;                          // AF_INET or AF_INET6
  std::array<std::uint8_t, 16> address{};  // as bound; an IPv4 one in its first four bytes
  // For an IPv6 socket, whether it takes no IPv4 connection; empty where
  // the reading does not say (/proc).
  std::optional<bool> v6only;
  unsigned long inode = 0;
};

// Every listener of this network namespace on `port`, IPv4 and IPv6, as
// the kernel reports them. A dump that the kernel says changed under it is
// asked again a few times. None when the kernel cannot be asked, answers
// with an error, or says each time that the table changed; from then on
// it is not asked again (each query of a kernel without tcp_diag has it
// look for the module anew).
std::optional<std::vector<TcpListener>> TcpListenersFromKernel(int port);

// The listeners on `port` of one family (AF_INET: /proc/net/tcp, AF_INET6:
// /proc/net/tcp6) in the kernel's order, up to and with the first that
// `enough` accepts (all when it is empty or accepts none): the reading
// stops there, and the kernel makes no more of the table. None when the
// table cannot be read; a kernel without IPv6 has no tcp6 and no IPv6
// listener.
std::optional<std::vector<TcpListener>> TcpListenersFromProcTable(
    int family, int port, const std::function<bool(const TcpListener&)>& enough = {});

}  // namespace zorvek::platform
