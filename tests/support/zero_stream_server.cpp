/*
 * Serves runs of zero bytes over HTTP with cpp-httplib on a loopback port chosen at bind time,
 * listening on a thread from ListenOnThread. Both routes read their byte counts from the path and
 * hand httplib a provider that writes from one static 64 KiB block of zeros, at most one block per
 * call. The destructor sets stopping before StopListening, so providers in the middle of a stream
 * return false and end their connections.
 */
#include "support/zero_stream_server.h"

#include <httplib.h>

#include <algorithm>
#include <atomic>
#include <thread>

#include "support/httplib_listener.h"

namespace zorvek::test {

namespace {

constexpr std::size_t kStep = 64 * 1024;
// Zero-initialised and never written.
const char kZeros[kStep] = {};

}  // namespace

struct ZeroStreamServer::Impl {
  httplib::Server server;
  std::thread thread;
  std::atomic<bool> stopping{false};
  std::atomic<bool> listenEnded{false};
  int port = 0;

  // Writes zeros until `count` bytes went, the client left or the server
  // stops; false ends the connection.
  bool Provide(std::uint64_t offset, std::uint64_t count, httplib::DataSink& sink) {
    // For /declared this ends the connection before the declared length, once count bytes are out.
    if (offset >= count || stopping) return false;
    // For example, with count 100000 and offset 65536 the step is min(65536, 34464) = 34464.
    std::size_t step = static_cast<std::size_t>(std::min<std::uint64_t>(kStep, count - offset));
    return sink.write(kZeros, step);
  }

  void AddRoutes() {
    server.Get(R"(/chunked/(\d+))", [this](const httplib::Request& request, httplib::Response& response) {
      std::uint64_t count = std::stoull(request.matches[1]);
      response.set_chunked_content_provider("application/octet-stream",
                                            [this, count](std::size_t offset, httplib::DataSink& sink) {
                                              // When offset reaches count, done() ends the chunked
                                              // body; a count of 0 gives an empty body.
                                              if (offset < count) return Provide(offset, count, sink);
                                              sink.done();
                                              return true;
                                            });
    });
    server.Get(R"(/declared/(\d+)/(\d+))", [this](const httplib::Request& request, httplib::Response& response) {
      std::uint64_t length = std::stoull(request.matches[1]);
      // The bytes sent never exceed the declared length: /declared/1000/5000 sends 1000, while
      // /declared/1000000/100 sends 100 and then closes.
      std::uint64_t count = std::min(length, static_cast<std::uint64_t>(std::stoull(request.matches[2])));
      response.set_content_provider(static_cast<std::size_t>(length), "application/octet-stream",
                                    [this, count](std::size_t offset, std::size_t, httplib::DataSink& sink) {
                                      return Provide(offset, count, sink);
                                    });
    });
  }
};

ZeroStreamServer::ZeroStreamServer() : impl_(std::make_unique<Impl>()) {
  impl_->AddRoutes();
  // bind_to_any_port returns the port the system picked, which the URLs use.
  impl_->port = impl_->server.bind_to_any_port("127.0.0.1");
  impl_->thread = ListenOnThread(impl_->server, impl_->listenEnded);
}

ZeroStreamServer::~ZeroStreamServer() {
  impl_->stopping = true;
  StopListening(impl_->server, impl_->thread, impl_->listenEnded);
}

std::string ZeroStreamServer::Chunked(std::uint64_t count) const {
  return "http://127.0.0.1:" + std::to_string(impl_->port) + "/chunked/" + std::to_string(count);
}

std::string ZeroStreamServer::Declared(std::uint64_t length, std::uint64_t count) const {
  return "http://127.0.0.1:" + std::to_string(impl_->port) + "/declared/" + std::to_string(length) + "/" +
         std::to_string(count);
}

}  // namespace zorvek::test
