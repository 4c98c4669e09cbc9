#include "support/range_file_server.h"

#include <httplib.h>

#include <atomic>
#include <mutex>
#include <thread>

namespace zorvek::test {

namespace {
constexpr std::size_t kConnections = 40;
}  // namespace

struct RangeFileServer::Impl {
  std::string name;
  std::string content;
  std::atomic<std::size_t> rate{0};
  httplib::Server server;
  std::thread thread;
  int port = 0;
  mutable std::mutex mutex;
  std::vector<Seen> seen;

  void Record(const httplib::Request& request) {
    Seen entry;
    entry.range = request.get_header_value("Range");
    for (const auto& [key, value] : request.headers) entry.headers.emplace_back(key, value);
    std::lock_guard lock(mutex);
    seen.push_back(std::move(entry));
  }

  // Sends the asked slice in small steps, pausing between them when a rate
  // is set; httplib turns a Range request into the offset and length.
  bool Provide(std::size_t offset, std::size_t length, httplib::DataSink& sink) {
    constexpr std::size_t kStep = 16 * 1024;
    std::size_t step = std::min(kStep, length);
    if (!sink.write(content.data() + offset, step)) return false;
    if (std::size_t perSecond = rate.load()) {
      std::this_thread::sleep_for(std::chrono::microseconds(step * 1000000 / perSecond));
    }
    return true;
  }
};

RangeFileServer::RangeFileServer(std::string name, std::string content) : impl_(std::make_unique<Impl>()) {
  impl_->name = std::move(name);
  impl_->content = std::move(content);
  Impl* impl = impl_.get();
  impl->server.Get("/" + impl->name, [impl](const httplib::Request& request, httplib::Response& response) {
    impl->Record(request);
    response.set_header("Accept-Ranges", "bytes");
    response.set_content_provider(
        impl->content.size(), "application/octet-stream",
        [impl](std::size_t offset, std::size_t length, httplib::DataSink& sink) {
          return impl->Provide(offset, length, sink);
        });
  });
  impl->server.Get(".*", [impl](const httplib::Request& request, httplib::Response& response) {
    impl->Record(request);
    response.status = 404;
  });
  // One thread per connection: a download engine opens up to 16 at once,
  // and every one of them must make progress together.
  impl->server.new_task_queue = [] { return new httplib::ThreadPool(kConnections); };
  impl->port = impl->server.bind_to_any_port("127.0.0.1");
  impl->thread = std::thread([impl] { impl->server.listen_after_bind(); });
}

RangeFileServer::~RangeFileServer() {
  impl_->server.stop();
  impl_->thread.join();
}

std::string RangeFileServer::Url(const std::string& path) const {
  return "http://127.0.0.1:" + std::to_string(impl_->port) + path;
}

void RangeFileServer::SetRate(std::size_t bytesPerSecond) { impl_->rate = bytesPerSecond; }

std::vector<RangeFileServer::Seen> RangeFileServer::Requests() const {
  std::lock_guard lock(impl_->mutex);
  return impl_->seen;
}

}  // namespace zorvek::test
