/*
 * Runs loopback HTTP and HTTPS servers for tests. A thread accepts connections and starts one
 * thread for each, which reads requests through WireConnection, records each one and answers with
 * the handler routed by the whole target, then by the path, then the fallback, and otherwise a
 * 404. Routes, fallback and records are shared between the test's thread and the connection
 * threads, so each access takes the one mutex. The two routed servers are made once per process,
 * never destroyed and only stopped at exit; PrepareTestNetwork points ZORVEK_CONNECT_TO and
 * ZORVEK_CA_FILE at them.
 */
#include "support/fake_web_server.h"

#include <poll.h>
#include <strings.h>
#include <sys/socket.h>
#include <unistd.h>
#include <zlib.h>

#include <atomic>
#include <cstdlib>
#include <list>
#include <map>
#include <mutex>
#include <thread>

#include "support/http_wire.h"
#include "support/test_authority.h"

namespace zorvek::test {
namespace {

// The lengths are checked first, so "host" equals "Host" but "Host" never matches a longer name
// such as "Hostname" that only begins the same way.
bool SameName(std::string_view a, std::string_view b) {
  return a.size() == b.size() && strncasecmp(a.data(), b.data(), a.size()) == 0;
}

}  // namespace

// Without a '?' find gives npos and the whole target is kept; "/a?b=1" gives "/a".
std::string RecordedRequest::Path() const { return target.substr(0, target.find('?')); }

std::string RecordedRequest::Header(std::string_view name) const {
  for (const auto& [n, v] : headers) {
    if (SameName(n, name)) return v;
  }
  return "";
}

// A line is left out when its name matches any of `names`, case ignored; the other lines keep the
// order they were sent in.
std::vector<std::string> RecordedRequest::HeaderLinesWithout(const std::vector<std::string_view>& names) const {
  std::vector<std::string> lines;
  for (const auto& [n, v] : headers) {
    bool left = false;
    for (std::string_view name : names) left = left || SameName(n, name);
    if (!left) lines.push_back(n + ": " + v);
  }
  return lines;
}

bool RecordedRequest::HasHeader(std::string_view name) const {
  for (const auto& [n, v] : headers) {
    if (SameName(n, name)) return true;
  }
  return false;
}

std::vector<std::string> RecordedRequest::HeaderNames() const {
  std::vector<std::string> names;
  for (const auto& [n, v] : headers) names.push_back(n);
  return names;
}

struct FakeWebServer::Impl {
  Scheme scheme;
  SSL_CTX* tls = nullptr;
  int listener = -1;
  int port = 0;
  std::atomic<bool> stopping{false};
  std::thread acceptor;
  std::mutex mutex;
  struct Connection {
    std::thread thread;
    // The connection's thread holds its own share of this flag and sets it once Serve returns, so
    // the acceptor can join only threads that will not block it.
    std::shared_ptr<std::atomic<bool>> done = std::make_shared<std::atomic<bool>>(false);
  };
  std::list<Connection> connections;
  std::map<std::string, ReplyHandler> routes;
  ReplyHandler fallback;
  std::vector<RecordedRequest> records;

  // The handler is copied under the lock and called after it is released, so a handler that waits
  // blocks neither recording nor route changes nor other connections. With routes "/a?x=1" and
  // "/a", the target "/a?x=1" gets the first route and "/a?y=2" the second.
  CannedReply Answer(const RecordedRequest& request) {
    ReplyHandler handler;
    {
      std::lock_guard<std::mutex> lock(mutex);
      records.push_back(request);
      auto found = routes.find(request.target);
      if (found == routes.end()) found = routes.find(request.Path());
      handler = found != routes.end() ? found->second : fallback;
    }
    if (!handler) return CannedReply{.status = 404, .headers = {}, .body = ""};
    return handler(request);
  }

  void Serve(int fd) {
    WireConnection connection(fd, tls, stopping);
    if (!connection.ok()) return;
    RecordedRequest request;
    while (connection.ReadRequest(request)) {
      CannedReply reply = Answer(request);
      if (!connection.WriteReply(reply, request.method == "HEAD")) return;
      // The record is emptied before the next read on the same connection, so nothing of one
      // request carries into the next.
      request = RecordedRequest{};
    }
  }

  // The routed servers live for the whole process: finished connection
  // threads are joined as new ones come.
  void ReapFinished() {
    for (auto it = connections.begin(); it != connections.end();) {
      if (*it->done) {
        it->thread.join();
        it = connections.erase(it);
      } else {
        ++it;
      }
    }
  }

  // The routed servers at the process's end: they take no more
  // connections, the threads of those that ended are joined, and those
  // still inside a reply (one that waits on purpose) are let go, as the
  // process ends under them.
  void StopAtExit() {
    stopping = true;
    acceptor.join();
    std::lock_guard<std::mutex> lock(mutex);
    for (Connection& c : connections) {
      if (*c.done) {
        c.thread.join();
      } else {
        c.thread.detach();
      }
    }
    connections.clear();
  }

  void AcceptLoop() {
    while (!stopping) {
      pollfd p{listener, POLLIN, 0};
      // The 100 ms poll makes the loop look at `stopping` at least that often, which bounds how
      // long the joins of the destructor and StopAtExit wait for this thread.
      if (poll(&p, 1, 100) <= 0) continue;
      int fd = accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
      if (fd < 0) continue;
      std::lock_guard<std::mutex> lock(mutex);
      // Reaping happens under the lock that StopAtExit also takes, so the two never walk the list
      // at once.
      ReapFinished();
      Connection& c = connections.emplace_back();
      c.thread = std::thread([this, fd, done = c.done] {
        Serve(fd);
        *done = true;
      });
    }
  }
};

FakeWebServer::FakeWebServer(Scheme scheme, Authority authority)
    : FakeWebServer((PrepareTestNetwork(), scheme), authority, NoPrepare{}) {}

FakeWebServer::FakeWebServer(Scheme scheme, Authority authority, NoPrepare) : impl_(new Impl) {
  impl_->scheme = scheme;
  if (scheme == Scheme::kHttps) {
    TestAuthority& ca = authority == Authority::kUnknown ? UnknownTestAuthority() : TrustedTestAuthority();
    impl_->tls = ca.NewServerContext();
    RecordOfferedProtocols(impl_->tls);
  }
  impl_->listener = ListenOnLoopback(impl_->port);
  // The acceptor starts last, once the listener and any TLS context are in place for it.
  impl_->acceptor = std::thread([this] { impl_->AcceptLoop(); });
}

FakeWebServer::~FakeWebServer() {
  impl_->stopping = true;
  impl_->acceptor.join();
  // Every connection thread is joined, finished or not, so the destructor waits for any reply
  // still being written.
  for (auto& c : impl_->connections) c.thread.join();
  close(impl_->listener);
  if (impl_->tls) SSL_CTX_free(impl_->tls);
}

int FakeWebServer::Port() const { return impl_->port; }

std::string FakeWebServer::Url(std::string_view path) const {
  std::string base = impl_->scheme == Scheme::kHttps ? "https://localhost:" : "http://127.0.0.1:";
  return base + std::to_string(impl_->port) + std::string(path);
}

void FakeWebServer::Reply(std::string path, CannedReply reply) {
  Handle(std::move(path), [reply](const RecordedRequest&) { return reply; });
}

void FakeWebServer::Handle(std::string path, ReplyHandler handler) {
  std::lock_guard<std::mutex> lock(impl_->mutex);
  impl_->routes[std::move(path)] = std::move(handler);
}

void FakeWebServer::SetFallback(ReplyHandler handler) {
  std::lock_guard<std::mutex> lock(impl_->mutex);
  impl_->fallback = std::move(handler);
}

std::vector<RecordedRequest> FakeWebServer::Requests() const {
  std::lock_guard<std::mutex> lock(impl_->mutex);
  return impl_->records;
}

RecordedRequest FakeWebServer::LastRequest() const {
  std::lock_guard<std::mutex> lock(impl_->mutex);
  return impl_->records.empty() ? RecordedRequest{} : impl_->records.back();
}

void FakeWebServer::Clear() {
  std::lock_guard<std::mutex> lock(impl_->mutex);
  impl_->routes.clear();
  impl_->fallback = nullptr;
  impl_->records.clear();
}

FakeWebServer& RoutedServer(Scheme scheme) {
  // Never destroyed: a reply may still be on its way when the process
  // ends (whose exit would wait for it), so they are only stopped then.
  static FakeWebServer* http = new FakeWebServer(Scheme::kHttp, Authority::kTestAuthority,
                                                 FakeWebServer::NoPrepare{});
  static FakeWebServer* https = new FakeWebServer(Scheme::kHttps, Authority::kTestAuthority,
                                                  FakeWebServer::NoPrepare{});
  // The static makes the atexit handler register only once, on the first call, after both servers
  // exist.
  static const int stopsAtExit = std::atexit([] {
    http->impl_->StopAtExit();
    https->impl_->StopAtExit();
  });
  (void)stopsAtExit;
  return scheme == Scheme::kHttps ? *https : *http;
}

void PrepareTestNetwork() {
  static std::once_flag once;
  std::call_once(once, [] {
    setenv("ZORVEK_CA_FILE", TrustedTestAuthority().PemFile().c_str(), 1);
    std::string routes = ":80:127.0.0.1:" + std::to_string(RoutedServer(Scheme::kHttp).Port()) +
                         ",:443:127.0.0.1:" + std::to_string(RoutedServer(Scheme::kHttps).Port());
    setenv("ZORVEK_CONNECT_TO", routes.c_str(), 1);
  });
}

std::string TestAuthorityFile() { return TrustedTestAuthority().PemFile(); }

std::string Gzip(std::string_view data) {
  z_stream z{};
  // A window of 15 + 16 asks zlib for a gzip wrapper rather than a zlib one.
  deflateInit2(&z, Z_BEST_COMPRESSION, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY);
  // The buffer has room beyond deflateBound so that the single Z_FINISH call can write the whole
  // stream.
  std::string out(deflateBound(&z, data.size()) + 32, '\0');
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
  z.avail_in = static_cast<uInt>(data.size());
  z.next_out = reinterpret_cast<Bytef*>(out.data());
  z.avail_out = static_cast<uInt>(out.size());
  deflate(&z, Z_FINISH);
  // total_out is the count of bytes deflate wrote, which trims the spare room.
  out.resize(z.total_out);
  deflateEnd(&z);
  return out;
}

}  // namespace zorvek::test
