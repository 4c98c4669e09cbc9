/*
 * Tests CurlHttpClient, a wrapper around one libcurl easy handle, against a local FakeWebServer. A
 * transfer runs as InitDefault, then Open with an optional method and a URL, then any headers,
 * cookies or upload bytes, then SendText. Each Open clears the response buffers and header lines.
 * Copy and AdoptHandle let several clients share one handle, which outlives the client that made
 * it.
 */
#include <gtest/gtest.h>

#include "net/curl_http_client.h"
#include "support/fake_web_server.h"

namespace zorvek {
namespace {

using test::FakeWebServer;

// Without InitDefault there is no handle: views are empty, uploads are refused, Perform returns a
// libcurl error and the status stays 0.
TEST(CurlHttpClient, UninitialisedClientHasEmptyViews) {
  CurlHttpClient client;
  EXPECT_TRUE(client.GetBodyBytes().empty());
  EXPECT_EQ(client.GetHeaderText(), "");
  EXPECT_FALSE(client.SetUploadBytes(ToBytes("x")));
  EXPECT_NE(client.Perform(), CURLE_OK);
  EXPECT_EQ(client.GetStatusCode(), 0);
}

// SetHeaders rewrites its block in place without the empty line between headers, yet a leading
// empty line is kept as an empty header line.
TEST(CurlHttpClient, SetHeadersSplitsTheBlockIntoLines) {
  CurlHttpClient client;
  Text block = "A: 1\r\n\r\nB: 2\r\n";
  client.SetHeaders(block);
  EXPECT_EQ(block, "A: 1\r\nB: 2\r\n");
  EXPECT_EQ(client.requestHeaders(), (std::vector<Text>{"A: 1", "B: 2"}));
  Text leading = "\r\nC: 3";
  client.SetHeaders(leading);
  EXPECT_EQ(client.requestHeaders(), (std::vector<Text>{"", "C: 3"}));
}

// Every line break ends a header line, whatever byte stands before it: a
// byte of 0x80 or above there is no lead byte that takes the CR along, and
// libcurl would send a break left inside one line as a line of its own.
TEST(CurlHttpClient, SetHeadersEndsALineAtEveryLineBreak) {
  const struct {
    Text block;
    std::vector<Text> lines;
  } cases[] = {
      {"A: \x80\r\nB: 2", {"A: \x80", "B: 2"}},
      {"A: \x81\r\nB: 2", {"A: \x81", "B: 2"}},
      {"A: \xFE\r\nB: 2\r\n", {"A: \xFE", "B: 2"}},
      {"A: \xD6\xD0\r\nB: 2", {"A: \xD6\xD0", "B: 2"}},
      {"A: 1\rB: \xB0\rC: 3", {"A: 1", "B: \xB0", "C: 3"}},
      {"A: 1\nB: \xB0\nC: 3", {"A: 1", "B: \xB0", "C: 3"}},
  };
  // Each case gets a fresh client so lines from an earlier case cannot appear.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.block);
    CurlHttpClient client;
    Text block = c.block;
    client.SetHeaders(block);
    EXPECT_EQ(client.requestHeaders(), c.lines);
  }
}

// Open switches the method only for the exact names POST and GET. "PUT" and no method leave GET
// from the step before.
TEST(CurlHttpClient, OpenSwitchesPostOnlyForExactMethodNames) {
  FakeWebServer server;
  CurlHttpClient client;
  ASSERT_TRUE(client.InitDefault());
  struct Step {
    std::optional<Text> method;
    const char* sent;
  };
  // "get" and "" leave the POST switch as the step before set it.
  const Step steps[] = {{Text("POST"), "POST"}, {Text("get"), "POST"}, {Text(""), "POST"},
                        {Text("GET"), "GET"},   {Text("PUT"), "GET"},  {std::nullopt, "GET"}};
  for (const Step& s : steps) {
    ASSERT_TRUE(client.Open(s.method, server.Url("/o")));
    client.SendText("");
    EXPECT_EQ(server.LastRequest().method, s.sent) << s.method.value_or("(none)");
  }
}

// SetAutoCookies adds the server's Set-Cookie pair to the jar after a=1, while the request itself
// carried only a=1. The UTF-8 body reads back as GBK.
TEST(CurlHttpClient, TransferFillsBuffersAndJar) {
  FakeWebServer server;
  server.Reply("/t", {.status = 201, .headers = {{"Set-Cookie", "k=v; Path=/"}}, .body = "\xE4\xBD\xA0\xE5\xA5\xBD"});
  CurlHttpClient client;
  client.InitDefault();
  client.SetAutoCookies();
  client.AddCookies("a=1");
  client.Open(Text("POST"), server.Url("/t"));
  client.AddHeader("X-One", "1");
  EXPECT_TRUE(client.SendText("body"));
  EXPECT_EQ(client.GetStatusCode(), 201);
  EXPECT_EQ(client.GetResponseAnsiText(), "你好");
  EXPECT_EQ(client.GetCookies(), "a=1; k=v");
  EXPECT_EQ(client.GetPrimaryIp(), "127.0.0.1");
  EXPECT_EQ(client.GetPrimaryPort(), server.Port());
  EXPECT_EQ(server.LastRequest().Header("X-One"), "1");
  EXPECT_EQ(server.LastRequest().Header("Cookie"), "a=1");

  // The next Open starts from empty buffers and no header lines.
  client.Open(std::nullopt, server.Url("/none"));
  EXPECT_TRUE(client.GetBodyBytes().empty());
  EXPECT_EQ(client.GetHeaderText(), "");
  EXPECT_TRUE(client.requestHeaders().empty());
}

// Takes every offered byte only when data is 7; taking fewer bytes than offered makes libcurl stop
// the transfer.
std::int32_t CountOnly(std::int32_t data, std::uint8_t*, std::int32_t count) { return data == 7 ? count : 0; }

// With a write routine set, the body goes to it and the body buffer stays empty.
TEST(CurlHttpClient, WriteRoutineTakesThePlaceOfTheBodyBuffer) {
  FakeWebServer server;
  server.Reply("/w", {.status = 200, .headers = {}, .body = "data"});
  CurlHttpClient client;
  client.InitDefault();
  client.SetWriteRoutine(CountOnly, 7);
  client.Open(std::nullopt, server.Url("/w"));
  EXPECT_TRUE(client.SendText());
  EXPECT_TRUE(client.GetBodyBytes().empty());
  client.SetWriteRoutine(CountOnly, 0);  // takes nothing: libcurl's write error
  client.Open(std::nullopt, server.Url("/w"));
  EXPECT_FALSE(client.SendText());
}

// With CURLOPT_UPLOAD on, the two upload parts go out in order as the PUT body.
TEST(CurlHttpClient, PutUploadsTheUploadBuffer) {
  FakeWebServer server;
  CurlHttpClient client;
  client.InitDefault();
  client.SetOption(CURLOPT_UPLOAD, 1L);
  client.Open(Text("PUT"), server.Url("/u"));
  client.SetUploadBytes(ToBytes("part1-"));
  client.AppendUploadBytes(ToBytes("part2"));
  EXPECT_TRUE(client.SendText());
  EXPECT_EQ(server.LastRequest().method, "PUT");
  EXPECT_EQ(server.LastRequest().body, "part1-part2");
}

// The timeouts bound the wait, so a server that never answers makes SendText fail with no body.
TEST(CurlHttpClient, ServerThatNeverAnswersEndsInTheTimeout) {
  test::SilentServer silent;
  CurlHttpClient client;
  client.InitDefault();
  EXPECT_TRUE(client.SetTimeoutsMs(1000, 300));
  client.Open(std::nullopt, silent.Url("/"));
  EXPECT_FALSE(client.SendText());
  EXPECT_TRUE(client.GetBodyBytes().empty());
}

// The blank and the slash are percent-encoded. Unescaping ends at the decoded zero byte, so c is
// lost.
TEST(CurlHttpClient, SmallOptionsAndEscapes) {
  CurlHttpClient client;
  client.InitDefault();
  EXPECT_TRUE(client.SetHttpVersion(0));
  EXPECT_TRUE(client.SetProxy("127.0.0.1:1", 6));
  EXPECT_EQ(client.UrlEscape("a b/"), "a%20b%2F");
  EXPECT_EQ(client.UrlUnescape("a%20b%00c"), "a b");
  EXPECT_EQ(client.UrlEscape(""), "");
}

// The copy and the adopter share the original's handle and its state, headers included. After the
// original is freed, a transfer through the copy fills the body that the adopter reads.
TEST(CurlHttpClient, CopyAndAdoptShareOneHandleSafely) {
  FakeWebServer server;
  server.Reply("/s", {.status = 200, .headers = {}, .body = "shared"});
  auto original = std::make_unique<CurlHttpClient>();
  original->InitDefault();
  original->AddHeader("X-Kept", "1");
  auto copy = CurlHttpClient::Copy(*original);
  EXPECT_EQ(copy->GetHandle(), original->GetHandle());
  CurlHttpClient adopter;
  adopter.AdoptHandle(original->GetHandle());
  EXPECT_EQ(adopter.requestHeaders(), (std::vector<Text>{"X-Kept: 1"}));
  original.reset();  // the others keep the handle alive
  copy->Open(std::nullopt, server.Url("/s"), false);
  EXPECT_TRUE(copy->SendText());
  EXPECT_EQ(ToText(adopter.GetBodyBytes()), "shared");

  // A handle made outside any CurlHttpClient is not adopted, so stranger stays without one and the
  // test frees the handle itself.
  CurlHttpClient stranger;
  CURL* foreign = curl_easy_init();
  stranger.AdoptHandle(foreign);
  EXPECT_EQ(stranger.GetHandle(), nullptr);
  curl_easy_cleanup(foreign);
}

}  // namespace
}  // namespace zorvek
