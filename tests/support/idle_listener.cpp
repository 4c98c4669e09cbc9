/*
 * Opens a nonblocking TCP listener on a given text address that never reads from its connections.
 * Any failure leaves fd_ at -1, which Listening, Inode and ConnectionArrived all test.
 * ConnectionArrived drains pending connections, and Inode reports the socket's inode.
 */
#include "support/idle_listener.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>

namespace zorvek::test {

IdleListener::IdleListener(const std::string& address, int port, bool v6only) {
  sockaddr_storage storage{};
  socklen_t length = 0;
  auto* v4 = reinterpret_cast<sockaddr_in*>(&storage);
  auto* v6 = reinterpret_cast<sockaddr_in6*>(&storage);
  // Both pointers view the same storage; the IPv4 parse is tried first, and text that neither
  // parse accepts returns with no socket.
  if (inet_pton(AF_INET, address.c_str(), &v4->sin_addr) == 1) {
    v4->sin_family = AF_INET;
    v4->sin_port = htons(static_cast<std::uint16_t>(port));
    length = sizeof *v4;
  } else if (inet_pton(AF_INET6, address.c_str(), &v6->sin6_addr) == 1) {
    v6->sin6_family = AF_INET6;
    v6->sin6_port = htons(static_cast<std::uint16_t>(port));
    length = sizeof *v6;
  } else {
    return;
  }
  // Nonblocking, so accept4 in ConnectionArrived returns -1 once the queue is empty instead of
  // waiting.
  int fd = socket(storage.ss_family, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (fd < 0) return;
  int one = 1, only = v6only ? 1 : 0;
  setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
  if (storage.ss_family == AF_INET6) setsockopt(fd, IPPROTO_IPV6, IPV6_V6ONLY, &only, sizeof only);
  if (bind(fd, reinterpret_cast<sockaddr*>(&storage), length) != 0 || listen(fd, 16) != 0 ||
      getsockname(fd, reinterpret_cast<sockaddr*>(&storage), &length) != 0) {
    close(fd);
    return;
  }
  fd_ = fd;
  // Read back after getsockname, so a request for port 0 records the kernel's choice.
  port_ = ntohs(storage.ss_family == AF_INET ? v4->sin_port : v6->sin6_port);
}

IdleListener::~IdleListener() {
  if (fd_ >= 0) close(fd_);
}

unsigned long IdleListener::Inode() const {
  struct stat info {};
  // 0 when not listening or when fstat fails.
  return fd_ >= 0 && fstat(fd_, &info) == 0 ? static_cast<unsigned long>(info.st_ino) : 0;
}

bool IdleListener::ConnectionArrived() const {
  bool arrived = false;
  // Takes and closes every queued connection until accept4 fails; true if at least one came.
  for (int connection; fd_ >= 0 && (connection = accept4(fd_, nullptr, nullptr, SOCK_CLOEXEC)) >= 0;) {
    close(connection);
    arrived = true;
  }
  return arrived;
}

}  // namespace zorvek::test
