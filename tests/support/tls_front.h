// A TLS front on loopback for a plain local server: every connection is
// handshaken with a certificate of the authority in use and its bytes are
// relayed to the server's port and back. Changing the authority cuts every
// relayed connection, as a share whose certificate was swapped.
#pragma once

#include <memory>
#include <string>

namespace zorvek::test {

class TestAuthority;

class TlsFront {
 public:
  TlsFront(int backendPort, TestAuthority& authority);
  ~TlsFront();
  TlsFront(const TlsFront&) = delete;
  TlsFront& operator=(const TlsFront&) = delete;

  // "https://127.0.0.1:PORT" + path.
  std::string Url(const std::string& path) const;
  // New connections get a certificate of `authority`; the ones under way end.
  void UseAuthority(TestAuthority& authority);

  struct Impl;

 private:
  std::unique_ptr<Impl> impl_;
};

}  // namespace zorvek::test
