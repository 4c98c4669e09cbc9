/*
 * Exercises SendCurlRequest against local fake servers. Each test fills a CurlRequestOptions,
 * sends it, and then checks three things: the bytes returned, what the server recorded, and the
 * fields the call writes back into the options (the completed header block, responseHeaders,
 * receivedCookies). InitCurlGlobal runs once for the suite before any request goes out. The tests
 * cover default header completion, method choice by requestType, cookies carried through
 * redirects, redirect and body limits, the restriction to HTTP and HTTPS, gzip decoding, TLS
 * verification and the time-out. In every failure case checked here the call returns an empty
 * body.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <optional>

#include "net/curl_request.h"
#include "net/network_settings.h"
#include "support/fake_web_server.h"
#include "support/zero_stream_server.h"

namespace zorvek {
namespace {

using test::CannedReply;
using test::FakeWebServer;
using test::RecordedRequest;

// Drops the three lines libcurl adds on its own and keeps the rest in wire order, Accept included.
// What is compared is libcurl's Accept followed by the caller's block as completed.
std::vector<std::string> BlockLines(const RecordedRequest& r) {
  return r.HeaderLinesWithout({"Host", "Content-Length", "Accept-Encoding"});
}

// Sends a GET with default options and only a URL set. When `out` is given, the options are copied
// there after the call, so a test can read the completed headers and the response headers.
Bytes Get(const std::string& url, CurlRequestOptions* out = nullptr) {
  CurlRequestOptions o;
  o.url = url;
  Bytes body = SendCurlRequest(o);
  if (out) *out = o;
  return body;
}

class SendCurlRequestTest : public ::testing::Test {
 protected:
  // Runs once before the first test of the suite; every test here sends through libcurl.
  static void SetUpTestSuite() { InitCurlGlobal(); }
};

TEST_F(SendCurlRequestTest, PlainGetSendsTheDefaultBlockAndAsksForGzip) {
  FakeWebServer server;
  server.Reply("/g", {.status = 200, .headers = {}, .body = "ok"});
  CurlRequestOptions o;
  EXPECT_EQ(ToText(Get(server.Url("/g?q=1"), &o)), "ok");
  RecordedRequest r = server.LastRequest();
  EXPECT_EQ(r.method, "GET");
  EXPECT_EQ(r.body, "");
  EXPECT_EQ(r.Header("Accept-Encoding"), "gzip");
  // The completed block holds a Referer equal to the request URL itself, query included, plus a
  // fixed Accept-Language and User-Agent. With no cookies given, no Cookie line goes out.
  EXPECT_EQ(BlockLines(r), (std::vector<std::string>{
                               "Accept: */*", "Referer: " + server.Url("/g?q=1"), "Accept-Language: zh-cn",
                               "User-Agent: Mozilla/5.0 (Windows NT 10.0; Win64; x64; rv:88.0) Gecko/20100101 "
                               "Firefox/88.0"}));
  EXPECT_FALSE(r.HasHeader("Cookie"));
  EXPECT_EQ(o.headers.substr(0, 2), "\r\n");  // the block as sent starts with a line end
  // responseHeaders holds the raw response block, status line first.
  EXPECT_EQ(o.responseHeaders.substr(0, 15), "HTTP/1.1 200 OK");
}

TEST_F(SendCurlRequestTest, DefaultLinesAreAddedOnlyWhenMissing) {
  FakeWebServer server;
  CurlRequestOptions post;
  post.url = server.Url("/p");
  // requestType 1 selects POST, as the table in RequestTypeChoosesTheMethod shows.
  post.requestType = 1;
  post.body = "a=1";
  // The caller's lines keep their own case and order. The defaults are appended after them, joined
  // by CRLF, so a non-empty block gets no leading line break, unlike the empty block in the test
  // above.
  post.headers = "content-type: text/plain\r\nX-Accept: 1";
  SendCurlRequest(post);
  RecordedRequest r = server.LastRequest();
  EXPECT_EQ(r.method, "POST");
  EXPECT_EQ(r.body, "a=1");
  // X-Accept counts as an Accept line; the block gets no Accept and no
  // second Content-Type (libcurl still sends its own Accept).
  EXPECT_EQ(post.headers, "content-type: text/plain\r\nX-Accept: 1\r\nReferer: " + post.url +
                              "\r\nAccept-Language: zh-cn\r\nUser-Agent: Mozilla/5.0 (Windows NT 10.0; Win64; x64; "
                              "rv:88.0) Gecko/20100101 Firefox/88.0");
  // On the wire libcurl's own Accept comes first, then the block exactly as completed.
  EXPECT_EQ(BlockLines(r), (std::vector<std::string>{
                               "Accept: */*", "content-type: text/plain", "X-Accept: 1", "Referer: " + post.url,
                               "Accept-Language: zh-cn",
                               "User-Agent: Mozilla/5.0 (Windows NT 10.0; Win64; x64; rv:88.0) Gecko/20100101 "
                               "Firefox/88.0"}));

  CurlRequestOptions bare;
  bare.url = server.Url("/b");
  // With completion off and no block, no Referer, Accept-Language or User-Agent line is added.
  bare.completeHeaders = false;
  SendCurlRequest(bare);
  // Only what libcurl itself sends for a GET.
  EXPECT_EQ(server.LastRequest().HeaderNames(), (std::vector<std::string>{"Host", "Accept", "Accept-Encoding"}));
}

TEST_F(SendCurlRequestTest, RequestTypeChoosesTheMethod) {
  FakeWebServer server;
  struct Case {
    int type;
    const char* body;
    const char* method;
    const char* received;
  };
  // Type 3 gives PUT; type 2 falls back to GET like type 0; only the POST case carries a body.
  const Case cases[] = {{0, "", "GET", ""}, {1, "x=1", "POST", "x=1"}, {3, "", "PUT", ""}, {2, "", "GET", ""}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    CurlRequestOptions o;
    o.url = server.Url("/m");
    o.requestType = c.type;
    o.body = c.body;
    SendCurlRequest(o);
    EXPECT_EQ(server.LastRequest().method, c.method);
    EXPECT_EQ(server.LastRequest().body, c.received);
  }
}

TEST_F(SendCurlRequestTest, BodyAsBytesSendsTheSameBytes) {
  FakeWebServer server;
  CurlRequestOptions o;
  o.url = server.Url("/bytes");
  o.requestType = 1;
  o.body = "\xC4\xE3\xBA\xC3";  // GBK bytes go out unconverted
  // The body bytes are compared byte for byte at the server.
  o.bodyAsBytes = true;
  SendCurlRequest(o);
  EXPECT_EQ(server.LastRequest().body, "\xC4\xE3\xBA\xC3");
}

TEST_F(SendCurlRequestTest, CookiesOfEveryResponseComeBackAndGoOutAgain) {
  FakeWebServer server;
  // The redirect sets one cookie and its target another, so a cookie must survive the 302 to be
  // reported.
  server.Reply("/login", {.status = 302, .headers = {{"Set-Cookie", "sid=1; Path=/"}, {"Location", "/home"}},
                          .body = ""});
  server.Reply("/home", {.status = 200, .headers = {{"Set-Cookie", "theme=dark"}}, .body = "home"});
  CurlRequestOptions first;
  first.url = server.Url("/login");
  // The spaces around "=" are removed before sending: the server sees "pre=0".
  first.cookies = "pre = 0";
  EXPECT_EQ(ToText(SendCurlRequest(first)), "home");
  EXPECT_EQ(server.LastRequest().Header("Cookie"), "pre=0");
  // Caller cookies come first, then those of each response in transfer order: sid=1 from the 302,
  // theme=dark from the 200. Attributes such as Path are dropped.
  EXPECT_EQ(first.receivedCookies, "pre=0; sid=1; theme=dark");
  // Both header blocks of the transfer, in order.
  EXPECT_NE(first.responseHeaders.find("302"), std::string::npos);
  // The 302 block precedes the 200 block within one responseHeaders string.
  EXPECT_LT(first.responseHeaders.find("302"), first.responseHeaders.find("200 OK"));

  CurlRequestOptions next;
  next.url = server.Url("/home");
  // Feeding receivedCookies back as cookies is the intended round trip between calls.
  next.cookies = first.receivedCookies;
  SendCurlRequest(next);
  RecordedRequest r = server.LastRequest();
  EXPECT_EQ(r.Header("Cookie"), "pre=0; sid=1; theme=dark");
  // Exactly one Cookie line must go out, however many cookies the text holds.
  int cookieLines = 0;
  for (const auto& [name, value] : r.headers) cookieLines += name == "Cookie";
  EXPECT_EQ(cookieLines, 1);
}

TEST_F(SendCurlRequestTest, OnlyNoRedirectOneStopsRedirects) {
  FakeWebServer server;
  server.Reply("/from", {.status = 302, .headers = {{"Location", "/to"}}, .body = "moved"});
  server.Reply("/to", {.status = 200, .headers = {}, .body = "arrived"});
  // Both 0 and 2 follow the redirect; only 1 stops it, and then the 302's own body "moved" comes
  // back.
  for (int value : {0, 2}) {
    CurlRequestOptions o;
    o.url = server.Url("/from");
    o.noRedirect = value;
    EXPECT_EQ(ToText(SendCurlRequest(o)), "arrived") << value;
  }
  CurlRequestOptions stay;
  stay.url = server.Url("/from");
  stay.noRedirect = 1;
  EXPECT_EQ(ToText(SendCurlRequest(stay)), "moved");
}

TEST_F(SendCurlRequestTest, OnlyHttpAndHttpsAreSpokenAlsoThroughRedirects) {
  char path[] = "/tmp/zorvek-local-fileXXXXXX";
  int fd = mkstemp(path);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(write(fd, "secret", 6), 6);
  close(fd);
  EXPECT_EQ(ToText(Get(std::string("file://") + path)), "");
  FakeWebServer server;
  server.Reply("/away", {.status = 302, .headers = {{"Location", std::string("file://") + path}}, .body = "moved"});
  // Checks only that the file's content never comes back, whatever else the failed redirect
  // returns.
  EXPECT_NE(ToText(Get(server.Url("/away"))), "secret");
  unlink(path);
}

// Whatever length a server declares, or none: a body past the bound is a
// failed request and nothing of it comes back; one at the bound arrives.
TEST_F(SendCurlRequestTest, BodyPastItsBoundComesBackEmpty) {
  // Chunked serves a body without declaring a length; Declared also states a Content-Length, which
  // may differ from what is sent.
  test::ZeroStreamServer server;
  constexpr std::int64_t kBound = 1 << 20;
  // 4ull << 30 is 4,294,967,296, one past the 32-bit range; taken modulo 2^32 it would read 0. The
  // cases using it still expect an empty, failed result.
  constexpr std::uint64_t kFourGiB = 4ull << 30;
  struct Case {
    std::string url;
    std::optional<std::int64_t> bound;  // none: the default
    std::size_t received;
  };
  // kBound is 1 << 20 = 1,048,576. A body of exactly that many bytes arrives whole, while
  // 1,048,577 bytes, chunked or declared, yields 0 bytes.
  const Case cases[] = {
      {server.Chunked(kBound), kBound, kBound},
      {server.Declared(kBound, kBound), kBound, kBound},
      {server.Chunked(kBound + 1), kBound, 0},
      {server.Declared(kBound + 1, kBound + 1), kBound, 0},
      {server.Declared(kFourGiB, 2 * kBound), kBound, 0},
      {server.Chunked(kCurlRequestBodyLimit), std::nullopt, kCurlRequestBodyLimit},
      {server.Chunked(kCurlRequestBodyLimit + 1), std::nullopt, 0},
      {server.Declared(kFourGiB, kCurlRequestBodyLimit + 1), std::nullopt, 0},
  };
  for (const Case& c : cases) {
    CurlRequestOptions o;
    o.url = c.url;
    // Left unset, bodyLimit keeps its default, so the last three cases test kCurlRequestBodyLimit.
    if (c.bound) o.bodyLimit = *c.bound;
    EXPECT_EQ(SendCurlRequest(o).size(), c.received) << c.url;
  }
}

// A redirect loop ends after the limit, as a failed request; a chain of
// just the limit's length arrives.
TEST_F(SendCurlRequestTest, RedirectsStopAtTheLimit) {
  FakeWebServer server;
  server.Reply("/loop", {.status = 302, .headers = {{"Location", "/loop"}}, .body = "moved"});
  EXPECT_TRUE(Get(server.Url("/loop")).empty());
  // One original request plus kMaxRedirects followed redirects reach the server; the next redirect
  // is not followed and the result is empty.
  EXPECT_EQ(server.Requests().size(), static_cast<std::size_t>(kMaxRedirects) + 1);

  server.Clear();
  // The handler reads the count after "=". For example, /hop?left=2 answers 302 to left=1, then to
  // left=0, which answers 200: two redirects. Starting at kMaxRedirects makes a chain of exactly
  // the limit.
  server.Handle("/hop", [](const RecordedRequest& r) {
    int left = std::stoi(r.target.substr(r.target.find('=') + 1));
    if (left == 0) return CannedReply{.status = 200, .headers = {}, .body = "arrived"};
    return CannedReply{.status = 302, .headers = {{"Location", "/hop?left=" + std::to_string(left - 1)}},
                       .body = "moved"};
  });
  EXPECT_EQ(ToText(Get(server.Url("/hop?left=" + std::to_string(kMaxRedirects)))), "arrived");
}

TEST_F(SendCurlRequestTest, GzipBodiesAreDecodedAndZeroBytesKept) {
  FakeWebServer server;
  // 20,000 repeated bytes inside a small JSON wrapper give a body that gzip shrinks a lot, so
  // decoding is clearly exercised.
  std::string text = "{\"data\":\"" + std::string(20000, 'g') + "\"}";
  // The request advertised gzip, and the server answers with Content-Encoding: gzip; the call must
  // return the decoded text.
  server.Reply("/gz", {.status = 200, .headers = {{"Content-Encoding", "gzip"}}, .body = test::Gzip(text)});
  // The (pointer, length) constructor keeps the embedded zero bytes that a plain literal would cut
  // off at the first NUL.
  std::string zeros("\0\x01\0", 3);
  server.Reply("/zero", {.status = 404, .headers = {}, .body = zeros});
  EXPECT_EQ(ToText(Get(server.Url("/gz"))), text);
  EXPECT_EQ(Get(server.Url("/zero")), ToBytes(zeros));  // error pages come back like any body
}

TEST_F(SendCurlRequestTest, RealHostNamesReachTheRoutedServerOverVerifiedTls) {
  // After this call, the test host names in the URLs lead to the routed servers, as the
  // expectations below show.
  test::PrepareTestNetwork();
  FakeWebServer& service = test::RoutedServer(test::Scheme::kHttps);
  // RoutedServer returns a reference to a shared server, so Clear drops handlers left by earlier
  // use.
  service.Clear();
  service.Handle("/doc", [](const RecordedRequest& r) {
    // Echoing the Host header proves the name from the URL, not an address, was sent.
    return CannedReply{.status = 200, .headers = {}, .body = "doc for " + r.Header("Host")};
  });
  EXPECT_EQ(ToText(Get("https://docs.zorvek.test/doc")), "doc for docs.zorvek.test");

  FakeWebServer& plain = test::RoutedServer(test::Scheme::kHttp);
  plain.Clear();
  plain.Reply("/x", {.status = 200, .headers = {}, .body = "plain"});
  EXPECT_EQ(ToText(Get("http://share.zorvek.test/x")), "plain");
}

TEST_F(SendCurlRequestTest, CertificateFromAnUnknownAuthorityIsRefused) {
  // This server's certificate chains to an authority the client does not trust.
  FakeWebServer forged(test::Scheme::kHttps, test::Authority::kUnknown);
  forged.Reply("/s", {.status = 200, .headers = {{"Set-Cookie", "s=1"}}, .body = "secret"});
  CurlRequestOptions o;
  o.url = forged.Url("/s");
  o.cookies = "a=1";
  // The handshake fails before any request: the body is empty, no headers are stored, the caller's
  // cookies come back unchanged, and the server records nothing.
  EXPECT_TRUE(SendCurlRequest(o).empty());
  EXPECT_EQ(o.responseHeaders, "");
  EXPECT_EQ(o.receivedCookies, "a=1");
  EXPECT_TRUE(forged.Requests().empty());
}

// Takes a minute: the request's own time-out is what ends it.
TEST_F(SendCurlRequestTest, ServerThatNeverAnswersEndsInTheTimeout) {
  test::SilentServer silent;
  auto start = std::chrono::steady_clock::now();
  EXPECT_TRUE(Get(silent.Url("/")).empty());
  auto seconds = std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - start).count();
  // duration_cast truncates toward zero, hence the one-second slack below the time-out; the upper
  // bound allows 30 seconds over.
  EXPECT_GE(seconds, kCurlRequestTimeoutSeconds - 1);
  EXPECT_LT(seconds, kCurlRequestTimeoutSeconds + 30);
}

}  // namespace
}  // namespace zorvek
