// A DNS server on a loopback address for the engine's name lookups: it
// answers one name with one IPv4 address while the name is "up", fails
// every lookup of it while it is "down", as a network that is gone, and
// counts the lookups it failed. One thread, stopped with its owner.
#pragma once

#include <atomic>
#include <cstddef>
#include <string>
#include <thread>

namespace zorvek::test {

// Where the engines of the tests look names up (aria2c's async-dns-server
// takes addresses without a port, so the server listens on port 53).
inline constexpr char kLoopbackDnsAddress[] = "127.83.0.1";

class FakeDnsServer {
 public:
  // Answers A queries for `name` with `ipv4` (dotted) on `listenAddress`
  // port 53. When the port cannot be had (it needs root), Listening() is
  // false and BindError() says why.
  FakeDnsServer(std::string name, std::string ipv4, std::string listenAddress = kLoopbackDnsAddress);
  ~FakeDnsServer();
  FakeDnsServer(const FakeDnsServer&) = delete;
  FakeDnsServer& operator=(const FakeDnsServer&) = delete;

  bool Listening() const { return socket_ >= 0; }
  const std::string& BindError() const { return bindError_; }

  // Down: every query for the name is answered SERVFAIL.
  void SetNameUp(bool up) { up_ = up; }
  // Queries for the name answered SERVFAIL so far.
  std::size_t FailedLookups() const { return failedLookups_; }

 private:
  void Serve();
  std::string Answer(const std::string& query);

  std::string name_;
  unsigned char address_[4] = {};
  int socket_ = -1;
  std::string bindError_;
  std::atomic<bool> up_{true};
  std::atomic<bool> stopping_{false};
  std::atomic<std::size_t> failedLookups_{0};
  std::thread thread_;
};

}  // namespace zorvek::test
