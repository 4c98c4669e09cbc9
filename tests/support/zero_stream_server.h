// A loopback HTTP server whose answers are runs of zero bytes, for clients
// that must stop reading at a bound of their own:
//
//   "/chunked/N"    N zero bytes, chunked (no length declared);
//   "/declared/L/N" Content-Length L, then N zero bytes and the connection
//                   closed (L may be far more than is ever sent).
//
// Every other path answers 404.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace zorvek::test {

class ZeroStreamServer {
 public:
  ZeroStreamServer();
  ~ZeroStreamServer();
  ZeroStreamServer(const ZeroStreamServer&) = delete;
  ZeroStreamServer& operator=(const ZeroStreamServer&) = delete;

  // "http://127.0.0.1:PORT/chunked/N".
  std::string Chunked(std::uint64_t count) const;
  // "http://127.0.0.1:PORT/declared/L/N".
  std::string Declared(std::uint64_t length, std::uint64_t count) const;

  struct Impl;

 private:
  std::unique_ptr<Impl> impl_;
};

}  // namespace zorvek::test
