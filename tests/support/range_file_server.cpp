#include "support/range_file_server.h"

#include <httplib.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <stdexcept>
#include <thread>

#include "support/http_wire.h"
#include "support/httplib_listener.h"

namespace zorvek::test {

namespace {
constexpr std::size_t kConnections = 40;

// The status that answers every request during `how`, 0 when none does.
int OutageStatus(RangeFileServer::Outage how) {
  switch (how) {
    case RangeFileServer::Outage::kGatewayTimeout: return 504;
    case RangeFileServer::Outage::kTooManyRequests: return 429;
    case RangeFileServer::Outage::kServerError: return 500;
    case RangeFileServer::Outage::kRequestTimeout: return 408;
    case RangeFileServer::Outage::kForbidden: return 403;
    case RangeFileServer::Outage::kUnauthorized: return 401;
    case RangeFileServer::Outage::kNotFound: return 404;
    default: return 0;
  }
}
}  // namespace

// Accepts every connection on a port and closes it at once.
class HangUpListener {
 public:
  explicit HangUpListener(int port) : listener_(ListenOnLoopback(port)) {
    thread_ = std::thread([this] { Run(); });
  }
  ~HangUpListener() {
    stopping_ = true;
    thread_.join();
    close(listener_);
  }
  std::size_t Accepted() const { return accepted_; }

 private:
  void Run() {
    while (!stopping_) {
      pollfd ready{listener_, POLLIN, 0};
      if (poll(&ready, 1, 50) <= 0) continue;
      int connection = accept(listener_, nullptr, nullptr);
      if (connection < 0) continue;
      ++accepted_;
      close(connection);
    }
  }

  int listener_;
  std::atomic<bool> stopping_{false};
  std::atomic<std::size_t> accepted_{0};
  std::thread thread_;
};

struct RangeFileServer::Impl {
  std::string name;
  std::string content;
  std::atomic<std::size_t> rate{0};
  std::atomic<std::size_t> sent{0};
  std::atomic<bool> answering{true};
  std::atomic<int> outageStatus{0};  // answers every request while not 0
  std::atomic<bool> withoutRanges{false};  // the whole file with 200 to every request
  std::unique_ptr<httplib::Server> server;
  std::thread thread;
  std::atomic<bool> listenEnded{false};  // the server thread has left its listening
  std::unique_ptr<HangUpListener> hangUp;
  std::size_t hungUpBefore = 0;  // by listeners already gone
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
  // is set; httplib turns a Range request into the offset and length. A
  // share that stops answering ends the transfer short.
  bool Provide(std::size_t offset, std::size_t length, httplib::DataSink& sink) {
    constexpr std::size_t kStep = 16 * 1024;
    std::size_t step = std::min(kStep, length);
    if (!answering || !sink.write(content.data() + offset, step)) return false;
    sent += step;
    if (std::size_t perSecond = rate.load()) {
      std::this_thread::sleep_for(std::chrono::microseconds(step * 1000000 / perSecond));
    }
    return true;
  }

  void AddRoutes() {
    server->Get("/" + name, [this](const httplib::Request& request, httplib::Response& response) {
      Record(request);
      if (int status = outageStatus.load()) {
        response.status = status;
        if (status == 429) response.set_header("Retry-After", "30");
        return;
      }
      // The server cuts the asked range out of whatever the handler gives,
      // unless the request asks for none.
      if (withoutRanges) const_cast<httplib::Request&>(request).ranges.clear();
      if (!withoutRanges) response.set_header("Accept-Ranges", "bytes");
      response.set_content_provider(content.size(), "application/octet-stream",
                                    [this](std::size_t offset, std::size_t length, httplib::DataSink& sink) {
                                      return Provide(offset, length, sink);
                                    });
    });
    server->Get(".*", [this](const httplib::Request& request, httplib::Response& response) {
      Record(request);
      response.status = 404;
    });
  }

  // On the port it had before, or on any free one the first time.
  void Serve() {
    server = std::make_unique<httplib::Server>();
    AddRoutes();
    // One thread per connection: a download engine opens up to 16 at once,
    // and every one of them must make progress together.
    server->new_task_queue = [] { return new httplib::ThreadPool(kConnections); };
    if (port == 0) {
      port = server->bind_to_any_port("127.0.0.1");
    } else if (!server->bind_to_port("127.0.0.1", port)) {
      throw std::runtime_error("cannot serve again on port " + std::to_string(port));
    }
    thread = ListenOnThread(*server, listenEnded);
  }

  void StopServing() {
    if (!server) return;
    StopListening(*server, thread, listenEnded);
    server.reset();
  }

  void Answer(bool ignoringRanges) {
    EndHangUp();
    outageStatus = 0;
    withoutRanges = ignoringRanges;
    answering = true;
    if (!server) Serve();
  }

  void EndHangUp() {
    if (!hangUp) return;
    hungUpBefore += hangUp->Accepted();
    hangUp.reset();
  }
};

RangeFileServer::RangeFileServer(std::string name, std::string content) : impl_(std::make_unique<Impl>()) {
  impl_->name = std::move(name);
  impl_->content = std::move(content);
  impl_->Serve();
}

RangeFileServer::~RangeFileServer() {
  impl_->EndHangUp();
  impl_->StopServing();
}

std::string RangeFileServer::Url(const std::string& path) const {
  return "http://127.0.0.1:" + std::to_string(impl_->port) + path;
}

void RangeFileServer::SetRate(std::size_t bytesPerSecond) { impl_->rate = bytesPerSecond; }

void RangeFileServer::StopAnswering(Outage how) {
  impl_->answering = false;
  impl_->EndHangUp();
  if (int status = OutageStatus(how)) {
    // The server stays; the transfers under way end short.
    impl_->outageStatus = status;
    if (!impl_->server) impl_->Serve();
    return;
  }
  impl_->outageStatus = 0;
  impl_->StopServing();
  if (how == Outage::kHangUp) impl_->hangUp = std::make_unique<HangUpListener>(impl_->port);
}

void RangeFileServer::AnswerAgain() { impl_->Answer(false); }

void RangeFileServer::AnswerWithoutRanges() { impl_->Answer(true); }

void RangeFileServer::ReplaceContent(std::string content) {
  if (impl_->server) throw std::logic_error("the file is replaced only while nothing serves it");
  impl_->content = std::move(content);
}

std::size_t RangeFileServer::HungUpConnections() const {
  return impl_->hungUpBefore + (impl_->hangUp ? impl_->hangUp->Accepted() : 0);
}

std::size_t RangeFileServer::BytesSent() const { return impl_->sent; }

std::vector<RangeFileServer::Seen> RangeFileServer::Requests() const {
  std::lock_guard lock(impl_->mutex);
  return impl_->seen;
}

}  // namespace zorvek::test
