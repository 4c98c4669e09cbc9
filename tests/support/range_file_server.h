// A loopback HTTP server with one file that honours Range requests, for the
// engine's downloads; it can send slowly so a download can be cut short.
#pragma once

#include <memory>
#include <string>
#include <vector>

namespace zorvek::test {

class RangeFileServer {
 public:
  // Serves `content` at "/" + `name`; every other path answers 404.
  RangeFileServer(std::string name, std::string content);
  ~RangeFileServer();
  RangeFileServer(const RangeFileServer&) = delete;
  RangeFileServer& operator=(const RangeFileServer&) = delete;

  std::string Url(const std::string& path) const;
  // Roughly this many bytes per second per connection; 0 is full speed.
  void SetRate(std::size_t bytesPerSecond);

  struct Seen {
    std::string range;  // the Range header, empty when absent
    std::vector<std::pair<std::string, std::string>> headers;
  };
  std::vector<Seen> Requests() const;

  struct Impl;

 private:
  std::unique_ptr<Impl> impl_;
};

}  // namespace zorvek::test
