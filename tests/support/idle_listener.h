// A socket of the test process that listens on one address and port and
// never answers: another program on the engine's port, of whatever kind
// the test needs (IPv4, IPv6 only, both stacks, a mapped address).
#pragma once

#include <string>

namespace zorvek::test {

class IdleListener {
 public:
  // Listens on `address` (an IPv4 or IPv6 text such as "0.0.0.0", "::" or
  // "::ffff:127.0.0.1") at `port`, or at a port the kernel picks when it is
  // 0. For an IPv6 address `v6only` sets IPV6_V6ONLY. Listening() tells
  // whether the port could be had.
  IdleListener(const std::string& address, int port, bool v6only = false);
  ~IdleListener();
  IdleListener(const IdleListener&) = delete;
  IdleListener& operator=(const IdleListener&) = delete;

  bool Listening() const { return fd_ >= 0; }
  int Port() const { return port_; }
  // The socket's inode, as /proc/<pid>/fd and the kernel's tables name it.
  unsigned long Inode() const;
  // True when a connection has come in so far (it is taken and closed).
  bool ConnectionArrived() const;

 private:
  int fd_ = -1;
  int port_ = 0;
};

}  // namespace zorvek::test
