/*
 * Unit tests for the text helpers shared by the request code: recasing header names, splitting a
 * URL into the host, port and path used to connect, and the WinInet header helpers that pick the
 * agent, add default lines and add Cookie lines.
 */
#include <gtest/gtest.h>

#include "net/header_names.h"
#include "net/url_parts.h"
#include "net/wininet_headers.h"

namespace zorvek {
namespace {

TEST(NormalizeHeaderNames, RecasesNamesAndDropsLinesWithoutColon) {
  // Each dash-separated part of the name gets an upper-case first letter; the value is left as
  // written.
  EXPECT_EQ(NormalizeHeaderNames("content-type: x"), "Content-Type: x");
  EXPECT_EQ(NormalizeHeaderNames("x-my-header:1"), "X-My-Header:1");
  // Lines without a colon and empty lines are dropped, and the kept lines are rejoined by CRLF
  // with no trailing break.
  EXPECT_EQ(NormalizeHeaderNames("accept: a\r\nno colon here\r\n\r\nuser-agent: b-c\r\n"),
            "Accept: a\r\nUser-Agent: b-c");
  // An empty part between two dashes is kept, so the dashes survive.
  EXPECT_EQ(NormalizeHeaderNames("x--y: v"), "X--Y: v");
}

TEST(UrlParts, HostPortAndPathAsConnected) {
  struct Case {
    const char* url;
    const char* host;
    int port;
    const char* path;
  };
  // Https gives port 443 and anything else 80, including a URL with no scheme. The host is
  // lower-cased, the scheme is matched regardless of case, and a missing path becomes "/".
  const Case cases[] = {
      {"https://Example.org", "example.org", 443, "/"},
      {"http://a.example:8080/x?y=1", "a.example", 8080, "/x?y=1"},
      {"h/x", "h", 80, "/x"},
      {"http://h/x", "h", 80, "/x"},  // the host "h" is not taken from "http"
      {"HTTPS://127.0.0.1:6800/jsonrpc?tm=1", "127.0.0.1", 6800, "/jsonrpc?tm=1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.url);
    EXPECT_EQ(UrlGetHost(c.url), c.host);
    EXPECT_EQ(UrlGetPort(c.url), c.port);
    EXPECT_EQ(UrlGetPath(c.url), c.path);
  }
  // With the second argument true, an explicit port stays on the host.
  EXPECT_EQ(UrlGetHost("http://a.example:8080/x", true), "a.example:8080");
}

TEST(WinInetHeaders, AgentComesFromTheBlockOrTheDefault) {
  EXPECT_EQ(WinInetAgentText(""), kWinInetDefaultAgent);
  EXPECT_EQ(WinInetAgentText("User-Agent: X"), "X");
  // Not found by the case-sensitive cut: the text after the first colon.
  EXPECT_EQ(WinInetAgentText("user-agent: X"), "X");
  // The first colon in this block follows "Accept", so the returned text starts at "a" and runs to
  // the block's end.
  EXPECT_EQ(WinInetAgentText("Accept: a\r\nuser-agent: X"), "a\r\nuser-agent: X");
}

TEST(WinInetHeaders, DefaultLinesAndCookieLine) {
  Text headers;
  // Method 1 adds the form Content-Type. Referer is the URL argument, and an empty block gets no
  // leading line break.
  CompleteWinInetHeaders(headers, "http://h/p", 1);
  EXPECT_EQ(headers,
            "Accept: */*\r\nReferer: http://h/p\r\nAccept-Language: zh-cn\r\n"
            "Content-Type: application/x-www-form-urlencoded");
  headers = "Accept: text/html";
  // The caller's Accept is kept, and no second one is added; method 0 adds no Content-Type.
  CompleteWinInetHeaders(headers, "u", 0);
  EXPECT_EQ(headers, "Accept: text/html\r\nReferer: u\r\nAccept-Language: zh-cn");

  Text block = "A: 1";
  // Bare cookie text gets a "Cookie: " prefix, text already starting with it is appended as is,
  // and both an empty text and nullopt add nothing.
  AppendCookieLine(block, Text("a=1"));
  AppendCookieLine(block, Text("Cookie: b=2"));
  AppendCookieLine(block, Text(""));
  AppendCookieLine(block, std::nullopt);
  EXPECT_EQ(block, "A: 1\r\nCookie: a=1\r\nCookie: b=2");
}

}  // namespace
}  // namespace zorvek
