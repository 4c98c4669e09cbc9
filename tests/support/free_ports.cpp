#include "support/free_ports.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <string>

namespace zorvek::test {

namespace {

// A loopback socket bound to a port the system chose; its port into `port`.
int BindFreePort(int& port) {
  int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
  getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
  port = ntohs(address.sin_port);
  return fd;
}

}  // namespace

int FreeTcpPort() {
  int port = 0;
  close(BindFreePort(port));
  return port;
}

void UseFreeEnginePorts(EngineLaunchOptions& options) {
  // All three are held until each has its port, so no two are the same.
  int rpc = 0, listen = 0, dht = 0;
  int held[] = {BindFreePort(rpc), BindFreePort(listen), BindFreePort(dht)};
  for (int fd : held) close(fd);
  options.rpcPort = std::to_string(rpc);
  options.listenPort = std::to_string(listen);
  options.dhtPort = std::to_string(dht);
}

}  // namespace zorvek::test
