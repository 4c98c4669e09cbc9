// A loopback HTTP server with one file that honours Range requests, for the
// engine's downloads; it can send slowly so a download can be cut short, and
// stop answering for a while, as a share that goes away and comes back.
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

  // How the share behaves while it is gone.
  enum class Outage {
    kRefuse,  // nothing listens on the port: connections are refused
    kHangUp,  // connections are accepted and closed at once, and counted
    kGatewayTimeout,  // every request is answered 504, as a gateway whose share is gone
    kTooManyRequests,  // 429 with "Retry-After: 30", as a share that sheds load
    kServerError,      // 500
    kRequestTimeout,   // 408
    kForbidden,        // 403, as a share that refuses the file for good
    kUnauthorized,     // 401, as a share whose signed link expired
    kNotFound,         // 404, as a share whose file was taken away
  };
  // Cuts off every transfer under way and keeps the port as `how` says;
  // a second call changes from one outage to another.
  void StopAnswering(Outage how);
  // Serves the file again on the same port.
  void AnswerAgain();
  // Serves the file again, but whole with 200 whatever range is asked, as a
  // share that no longer resumes.
  void AnswerWithoutRanges();
  // Serves `content` from now on, as a share whose file was replaced; only
  // while the port is refused or hung up, when no transfer reads the file.
  void ReplaceContent(std::string content);
  // Connections accepted and closed during kHangUp outages so far.
  std::size_t HungUpConnections() const;

  // Bytes of the file handed to connections so far.
  std::size_t BytesSent() const;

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
