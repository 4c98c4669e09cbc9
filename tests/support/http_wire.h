// Reading HTTP/1.1 requests from, and writing replies to, one accepted
// connection, plain or TLS.
#pragma once

#include <openssl/ssl.h>

#include <atomic>
#include <string>

#include "support/fake_web_server.h"

namespace zorvek::test {

// A socket listening on 127.0.0.1 at `port`, or at a port the kernel
// chooses (written back) when `port` is 0; throws when it cannot be had.
int ListenOnLoopback(int& port, int backlog = 64);

// Lets the connections of `tls` record the protocols the client offers.
void RecordOfferedProtocols(SSL_CTX* tls);

class WireConnection {
 public:
  // Takes the socket; with a context the TLS handshake runs first.
  WireConnection(int fd, SSL_CTX* tls, const std::atomic<bool>& stopping);
  ~WireConnection();
  WireConnection(const WireConnection&) = delete;
  WireConnection& operator=(const WireConnection&) = delete;

  bool ok() const { return ok_; }
  // Reads one whole request; false when the peer closed or the server stops.
  bool ReadRequest(RecordedRequest& request);
  bool WriteReply(const CannedReply& reply, bool headOnly);

 private:
  bool Fill();  // reads more bytes into pending_
  bool ReadLine(std::string& line);
  bool ReadExactly(std::size_t n, std::string& out);
  bool ReadChunkedBody(std::string& body);
  bool WriteAll(const std::string& data);

  int fd_;
  SSL* ssl_ = nullptr;
  bool ok_ = true;
  const std::atomic<bool>& stopping_;
  std::string pending_;
  std::string offeredProtocols_;
};

}  // namespace zorvek::test
