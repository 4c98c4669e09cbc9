// Local fake web services for tests: HTTP and HTTPS servers on loopback that
// record every request (method, target, header lines in the order sent,
// body) and answer with canned replies.
//
//   zorvek::test::FakeWebServer server;                      // plain HTTP
//   server.Reply("/api", {.status = 200, .body = "{}"});
//   SendCurlRequest(...server.Url("/api")...);
//   EXPECT_EQ(server.LastRequest().Header("Referer"), ...);
//
//   FakeWebServer secure(Scheme::kHttps);                    // trusted test CA
//   FakeWebServer forged(Scheme::kHttps, Authority::kUnknown); // must be refused
//
// Real host names: RoutedServer(Scheme::kHttps) answers for every host name
// at port 443 (RoutedServer(Scheme::kHttp) at port 80), with a certificate
// made on the fly for the name the client asks for. Routing goes through
// ZORVEK_CONNECT_TO and trust through ZORVEK_CA_FILE, which the network code
// reads once per process: the first FakeWebServer made (or a call of
// PrepareTestNetwork) sets both, so make one before the first request.
// The routed servers live for the whole process; call Clear() on one at the
// start of a test. A handler sees the Host header to tell services apart.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace zorvek::test {

using HeaderLines = std::vector<std::pair<std::string, std::string>>;

struct RecordedRequest {
  std::string method;
  std::string target;   // path and query as sent
  HeaderLines headers;  // in the order sent, names as sent
  std::string body;     // chunked uploads already joined
  // Application protocols (ALPN) the client offered in the TLS handshake,
  // comma-joined ("h2,http/1.1"); empty over plain HTTP or when none.
  std::string offeredProtocols;

  // Path without the query.
  std::string Path() const;
  // Value of the first header line with this name (ASCII case ignored),
  // empty when absent.
  std::string Header(std::string_view name) const;
  bool HasHeader(std::string_view name) const;
  // Every header name in order, e.g. {"Host", "User-Agent", "Accept"}.
  std::vector<std::string> HeaderNames() const;
  // "Name: value" of every header line in order, leaving out the named ones.
  std::vector<std::string> HeaderLinesWithout(const std::vector<std::string_view>& names) const;
};

struct CannedReply {
  int status = 200;
  HeaderLines headers;  // sent as given; Content-Length is added
  std::string body;
};

using ReplyHandler = std::function<CannedReply(const RecordedRequest&)>;

enum class Scheme { kHttp, kHttps };
enum class Authority { kTestAuthority, kUnknown };

class FakeWebServer {
 public:
  explicit FakeWebServer(Scheme scheme = Scheme::kHttp,
                         Authority authority = Authority::kTestAuthority);
  ~FakeWebServer();
  FakeWebServer(const FakeWebServer&) = delete;
  FakeWebServer& operator=(const FakeWebServer&) = delete;

  int Port() const;
  // "http://127.0.0.1:PORT" + path, or "https://localhost:PORT" + path.
  std::string Url(std::string_view path) const;

  // Answers requests whose path (query ignored) or whole target equals `path`.
  void Reply(std::string path, CannedReply reply);
  void Handle(std::string path, ReplyHandler handler);
  // For requests no route matches; 404 with an empty body without one.
  void SetFallback(ReplyHandler handler);

  std::vector<RecordedRequest> Requests() const;
  RecordedRequest LastRequest() const;  // empty record when none came
  void Clear();                         // routes, fallback and records

  struct Impl;

 private:
  friend FakeWebServer& RoutedServer(Scheme scheme);
  struct NoPrepare {};
  FakeWebServer(Scheme scheme, Authority authority, NoPrepare);
  std::unique_ptr<Impl> impl_;
};

// Idempotent: makes the test certificate authority (its PEM file becomes
// ZORVEK_CA_FILE), starts the two routed servers and sets ZORVEK_CONNECT_TO
// to route ports 80 and 443 of every host name to them.
void PrepareTestNetwork();

// Process-wide servers that any host name reaches at port 80 / 443.
FakeWebServer& RoutedServer(Scheme scheme);

// PEM file of the test certificate authority.
std::string TestAuthorityFile();

// A loopback listener that accepts connections and never answers.
class SilentServer {
 public:
  SilentServer();
  ~SilentServer();
  SilentServer(const SilentServer&) = delete;
  SilentServer& operator=(const SilentServer&) = delete;
  int Port() const { return port_; }
  std::string Url(std::string_view path) const;

 private:
  int listener_ = -1;
  int port_ = 0;
};

// gzip-compressed form of `data`, for replies with Content-Encoding: gzip.
std::string Gzip(std::string_view data);

}  // namespace zorvek::test
