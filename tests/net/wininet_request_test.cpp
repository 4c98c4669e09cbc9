/*
 * Tests SendWinInetRequest against local fake servers, in both its short form (URL, method index,
 * post text) and its WinInetRequestOptions form. The checks cover the request on the wire and what
 * the call writes back into the options: headers, cookies and response headers. The tests cover
 * default header completion with a fixed agent, the `connected` callback that can refuse an
 * established connection, method choice by index, header name normalisation and line splitting,
 * cookie sending, collecting and merging, the process cookie store, redirects, the response header
 * size limit, TLS verification and unreachable servers.
 */
#include <gtest/gtest.h>

#include "net/network_settings.h"
#include "net/wininet_request.h"
#include "support/fake_web_server.h"

namespace zorvek {
namespace {

using test::CannedReply;
using test::FakeWebServer;
using test::RecordedRequest;

// The header lines the caller's block put on the wire, without the ones the
// transport adds itself.
std::vector<std::string> BlockLines(const RecordedRequest& r) {
  return r.HeaderLinesWithout({"Host", "User-Agent", "Content-Length"});
}

TEST(SendWinInetRequest, EnginePostSendsTheExactDefaultBlock) {
  FakeWebServer server;
  server.Reply("/jsonrpc", {.status = 200, .headers = {}, .body = R"({"result":"ok"})"});
  // The query travels in both the request target and the Referer line.
  std::string url = server.Url("/jsonrpc?tm=1700000000000");
  // Short form: method index 1 sends the text as a POST body.
  Bytes body = SendWinInetRequest(url, 1, R"({"method":"aria2.getVersion"})");

  EXPECT_EQ(ToText(body), R"({"result":"ok"})");
  RecordedRequest r = server.LastRequest();
  EXPECT_EQ(r.method, "POST");
  EXPECT_EQ(r.target, "/jsonrpc?tm=1700000000000");
  EXPECT_EQ(r.body, R"({"method":"aria2.getVersion"})");
  // With no agent line in the block, the fixed default agent goes out.
  EXPECT_EQ(r.Header("User-Agent"), "Mozilla/4.0 (compatible; MSIE 9.0; Windows NT 6.1)");
  // Method 1 gets the form Content-Type as the last default line.
  EXPECT_EQ(BlockLines(r), (std::vector<std::string>{"Accept: */*", "Referer: " + url, "Accept-Language: zh-cn",
                                                      "Content-Type: application/x-www-form-urlencoded"}));
  EXPECT_FALSE(r.HasHeader("Cookie"));
}

// The caller may judge the connection once it stands: refused, not one
// byte of the request leaves, the secret in its body included.
TEST(SendWinInetRequest, ARefusedConnectionSendsNothing) {
  FakeWebServer server;
  server.Reply("/jsonrpc", {.status = 200, .headers = {}, .body = "ok"});
  for (bool accept : {false, true}) {
    SCOPED_TRACE(accept);
    int asked = 0;
    WinInetRequestOptions o;
    o.url = server.Url("/jsonrpc");
    o.methodIndex = 1;
    o.postText = "token:secret";
    // Counts each call and returns the case's verdict. It must be asked exactly once, and a false
    // answer leaves the server with no request at all.
    o.connected = [&] { return ++asked, accept; };
    Bytes body = SendWinInetRequest(o);
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(ToText(body), accept ? "ok" : "");
    EXPECT_EQ(server.Requests().size(), accept ? 1u : 0u);
  }
}

TEST(SendWinInetRequest, MethodIndexChoosesTheVerbAndGetSendsNoBody) {
  FakeWebServer server;
  server.Reply("/m", {.status = 200, .headers = {}, .body = "x"});
  struct Case {
    int index;
    const char* verb;
    const char* body;
  };
  // Indexes outside the table (-1, 9) fall back to GET like 0; 3 is PUT and 5 is DELETE. The post
  // text goes out only with a non-GET verb, and none of these adds a Content-Type.
  const Case cases[] = {{-1, "GET", ""}, {9, "GET", ""}, {0, "GET", ""}, {3, "PUT", "data"}, {5, "DELETE", "data"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.index);
    WinInetRequestOptions o;
    o.url = server.Url("/m");
    o.methodIndex = c.index;
    o.postText = "data";
    SendWinInetRequest(o);
    EXPECT_EQ(server.LastRequest().method, c.verb);
    EXPECT_EQ(server.LastRequest().body, c.body);
    EXPECT_FALSE(server.LastRequest().HasHeader("Content-Type"));
  }
}

TEST(SendWinInetRequest, CallerHeadersAreNormalisedAndKept) {
  FakeWebServer server;
  WinInetRequestOptions o;
  o.url = server.Url("/h");
  // Lower-case names get recased and the line without a colon is dropped; the caller's agent line
  // replaces the default agent.
  o.headers = "user-agent: X\r\naccept: text/html\r\nbroken line";
  SendWinInetRequest(o);
  RecordedRequest r = server.LastRequest();
  EXPECT_EQ(r.Header("User-Agent"), "X");
  // The block is rewritten in place: normalised lines first, then the defaults the caller lacked
  // (no Accept, since one is present).
  EXPECT_EQ(o.headers, "User-Agent: X\r\nAccept: text/html\r\nReferer: " + o.url + "\r\nAccept-Language: zh-cn");
  EXPECT_EQ(r.Header("Accept"), "text/html");
  // The wire order follows the block, after Host.
  EXPECT_EQ(r.HeaderNames(), (std::vector<std::string>{"Host", "User-Agent", "Accept", "Referer", "Accept-Language"}));
}

// Every line break of the caller's block ends a header line, whatever byte
// stands before it: a GBK lead byte must not take the CR along, hiding the
// next line from the name normalisation and from libcurl's own lines.
TEST(SendWinInetRequest, EveryLineBreakEndsAHeaderLine) {
  FakeWebServer server;
  const std::string agent = "User-Agent: Mozilla/4.0 (compatible; MSIE 9.0; Windows NT 6.1)";
  const struct {
    bool normalise;
    Text headers;
    std::vector<std::string> lines;
  } cases[] = {
      {true, "x-a: \x81\r\nuser-agent: U", {"X-A: \x81", "User-Agent: U"}},
      {true, "x-a: \xFE\nx-b: 2", {agent, "X-A: \xFE", "X-B: 2"}},
      {false, "X-A: 1\rX-B: \xB0\nX-C: 3", {agent, "X-A: 1", "X-B: \xB0", "X-C: 3"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.headers);
    WinInetRequestOptions o;
    o.url = server.Url("/h");
    o.headers = c.headers;
    o.normaliseHeaderNames = c.normalise;
    o.completeHeaders = false;
    SendWinInetRequest(o);
    // In the first case the caller's agent line stands in for the transport's agent; in the other
    // two the default agent leads. A bare LF and a bare CR each end a line too.
    EXPECT_EQ(server.LastRequest().HeaderLinesWithout({"Host"}), c.lines);
  }
}

TEST(SendWinInetRequest, WithoutCompletionNoDefaultLinesGoOut) {
  FakeWebServer server;
  WinInetRequestOptions o;
  o.url = server.Url("/p");
  o.methodIndex = 1;
  o.completeHeaders = false;
  SendWinInetRequest(o);
  // A POST with completion off and an empty body sends only these three lines, with a length of 0.
  EXPECT_EQ(server.LastRequest().HeaderNames(), (std::vector<std::string>{"Host", "User-Agent", "Content-Length"}));
  EXPECT_EQ(server.LastRequest().Header("Content-Length"), "0");
}

TEST(SendWinInetRequest, CookiesSentCollectedAndMerged) {
  FakeWebServer server;
  // Three Set-Cookie lines: b=3 updates the caller's b, c=deleted marks a deletion, and the
  // lower-case header name is not collected in either test below.
  server.Reply("/c", {.status = 200, .headers = {{"Set-Cookie", "b=3; Path=/"}, {"Set-Cookie", "c=deleted"},
                                                 {"set-cookie", "lower=1"}},
                      .body = ""});
  WinInetRequestOptions o;
  o.url = server.Url("/c");
  o.cookies = "a=1; b=2";
  SendWinInetRequest(o);
  EXPECT_EQ(server.LastRequest().Header("Cookie"), "a=1; b=2");
  // Merging puts the received cookie first and then the caller's cookies it did not replace; c is
  // absent, and a=1 follows b=3.
  EXPECT_EQ(o.receivedCookies, "b=3; a=1");
  EXPECT_EQ(*o.cookies, "b=3; a=1");

  WinInetRequestOptions plain;
  plain.url = server.Url("/c");
  // The "Cookie: " prefix already present is not doubled on the wire; the server reads z=9.
  plain.cookies = "Cookie: z=9";
  plain.mergeCookies = false;
  SendWinInetRequest(plain);
  EXPECT_EQ(server.LastRequest().Header("Cookie"), "z=9");
  // Without merging, only the received cookies are listed, attributes stripped and c=deleted kept
  // as sent, while the caller's text is left untouched.
  EXPECT_EQ(plain.receivedCookies, "b=3; c=deleted");
  EXPECT_EQ(*plain.cookies, "Cookie: z=9");
}

TEST(SendWinInetRequest, ProcessCookieStoreOnlyWithoutCallerCookies) {
  FakeWebServer server;
  server.Reply("/set", {.status = 200, .headers = {{"Set-Cookie", "store=1; Path=/"}}, .body = ""});
  // No cookies are supplied, so the process-wide store is used: the cookie from /set goes out to
  // /again.
  SendWinInetRequest(server.Url("/set"), 0, "");
  SendWinInetRequest(server.Url("/again"), 0, "");
  EXPECT_EQ(server.LastRequest().Header("Cookie"), "store=1");

  WinInetRequestOptions o;
  o.url = server.Url("/again");
  o.cookies = "";  // supplied though empty: the store stays out
  SendWinInetRequest(o);
  EXPECT_FALSE(server.LastRequest().HasHeader("Cookie"));
}

TEST(SendWinInetRequest, RedirectsFollowedUnlessAsked) {
  FakeWebServer server;
  server.Reply("/from", {.status = 302, .headers = {{"Location", "/to"}}, .body = "moved"});
  server.Reply("/to", {.status = 200, .headers = {}, .body = "arrived"});
  WinInetRequestOptions follow;
  follow.url = server.Url("/from");
  EXPECT_EQ(ToText(SendWinInetRequest(follow)), "arrived");
  // When following, responseHeaders describe the final response, not the 302.
  EXPECT_EQ(follow.responseHeaders.substr(0, 15), "HTTP/1.1 200 OK");

  WinInetRequestOptions stay;
  stay.url = server.Url("/from");
  stay.noRedirect = true;
  EXPECT_EQ(ToText(SendWinInetRequest(stay)), "moved");
  EXPECT_EQ(stay.responseHeaders.substr(0, 18), "HTTP/1.1 302 Found");
  // The stored block ends with the blank line that closes the headers.
  EXPECT_EQ(stay.responseHeaders.substr(stay.responseHeaders.size() - 4), "\r\n\r\n");
}

TEST(SendWinInetRequest, RedirectLoopEndsAtTheLimit) {
  FakeWebServer server;
  server.Reply("/loop", {.status = 302, .headers = {{"Location", "/loop"}}, .body = "moved"});
  WinInetRequestOptions o;
  o.url = server.Url("/loop");
  EXPECT_TRUE(SendWinInetRequest(o).empty());
  // As with libcurl: the original request plus kMaxRedirects followed redirects reach the server,
  // and the result is empty.
  EXPECT_EQ(server.Requests().size(), static_cast<std::size_t>(kMaxRedirects) + 1);
}

TEST(SendWinInetRequest, BodyWithZeroBytesAndLargeBodyArriveWhole) {
  FakeWebServer server;
  // The embedded zeros and a 100,000-byte body both check that the body is returned by length, not
  // cut at a zero or a read boundary.
  std::string zeros("a\0b\0", 4);
  std::string large(100000, 'L');
  server.Reply("/z", {.status = 200, .headers = {}, .body = zeros});
  server.Reply("/l", {.status = 200, .headers = {}, .body = large});
  EXPECT_EQ(SendWinInetRequest(server.Url("/z"), 0, ""), ToBytes(zeros));
  EXPECT_EQ(ToText(SendWinInetRequest(server.Url("/l"), 0, "")), large);
}

TEST(SendWinInetRequest, HeaderBlockOverTheLimitIsNotRead) {
  FakeWebServer server;
  // A 5000-byte header pushes the block over the limit. The body still arrives, but the block is
  // not read, so the Set-Cookie in it is lost too.
  server.Reply("/big", {.status = 200, .headers = {{"X-Big", std::string(5000, 'b')}, {"Set-Cookie", "s=1"}},
                        .body = "body"});
  WinInetRequestOptions o;
  o.url = server.Url("/big");
  EXPECT_EQ(ToText(SendWinInetRequest(o)), "body");
  EXPECT_EQ(o.responseHeaders, "");
  EXPECT_EQ(o.receivedCookies, "");
}

TEST(SendWinInetRequest, TlsPeersAreVerified) {
  FakeWebServer trusted(test::Scheme::kHttps);
  trusted.Reply("/s", {.status = 200, .headers = {}, .body = "secret"});
  EXPECT_EQ(ToText(SendWinInetRequest(trusted.Url("/s"), 0, "")), "secret");
  // offeredProtocols records the protocols the client proposed during the TLS handshake.
  EXPECT_EQ(trusted.LastRequest().offeredProtocols, "http/1.1");  // never HTTP/2

  FakeWebServer forged(test::Scheme::kHttps, test::Authority::kUnknown);
  forged.Reply("/s", {.status = 200, .headers = {}, .body = "secret"});
  WinInetRequestOptions o;
  o.url = forged.Url("/s");
  EXPECT_TRUE(SendWinInetRequest(o).empty());
  // A refused certificate leaves no response headers, and the server records no request.
  EXPECT_EQ(o.responseHeaders, "");
  EXPECT_TRUE(forged.Requests().empty());
}

TEST(SendWinInetRequest, UnreachableServerGivesEmptyResult) {
  int port;
  { FakeWebServer gone; port = gone.Port(); }
  WinInetRequestOptions o;
  o.url = "http://127.0.0.1:" + std::to_string(port) + "/";
  o.cookies = "a=1";
  EXPECT_TRUE(SendWinInetRequest(o).empty());
  // With no response, receivedCookies keeps the caller's cookies.
  EXPECT_EQ(o.receivedCookies, "a=1");
}

}  // namespace
}  // namespace zorvek
