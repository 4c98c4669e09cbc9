#include <gtest/gtest.h>

#include "core/code_page.h"
#include "engine/add_uri_request.h"
#include "engine/engine_requests.h"
#include "engine/json_string.h"
#include "engine/rpc_secret.h"
#include "engine/task_status.h"
#include "json/json_document.h"
#include "support/utf8.h"

namespace zorvek {
namespace {

using test::Utf8;

// Values are converted to UTF-8 first and escaped after, so what is escaped
// is exactly what the engine reads.
TEST(JsonString, EscapesTheUtf8ThatGoesOnTheWire) {
  const struct {
    const char* gbk;
    bool backslashAsSlash;
    std::string quoted;
  } cases[] = {
      {"a\"b\\c\r\nd\te\x01", false, "\"a\\\"b\\\\c\\r\\nd\\te\\u0001\""},
      {"下载/", false, "\"" + Utf8(u8"下载/") + "\""},
      // 0x5C as the second byte of a GBK character is not a backslash.
      {"\x81\x5C/", false, "\"" + Utf8(u8"乗/") + "\""},
      // A pair GBK does not map loses its lead byte in the conversion; the
      // 0x5C left over is a backslash and is escaped as one.
      {"\xA1\x5C\"", false, "\"\xEF\xBF\xBD\\\\\\\"\""},
      {"\xFE\x5C", false, "\"\xEF\xBF\xBD\\\\\""},
      // A lead byte without its trail (raw UTF-8, a cut character) becomes
      // U+FFFD and leaves the escape after it alone.
      {"\xAD\"\x80\xFF\\", false, "\"\xEF\xBF\xBD\\\"" + Utf8(u8"€") + "\xEF\xBF\xBD\\\\\""},
      {"E:\\Games\\", true, "\"E:\\/Games\\/\""},
      {"", false, "\"\""},
  };
  for (const auto& c : cases) EXPECT_EQ(QuoteJsonString(c.gbk, c.backslashAsSlash), c.quoted) << c.gbk;
}

class RequestBodies : public ::testing::Test {
 protected:
  void SetUp() override { s_ = RenewRpcSecret(); }
  Text s_;
};

TEST_F(RequestBodies, AddUriWithoutOut) {
  AddUriRequest request;
  request.uri = "http://h/p.zip";
  request.dir = "E:\\Games\\";
  request.fileAllocation = "trunc";
  EXPECT_EQ(BuildAddUriBody(request),
            "{\r\n"
            "\t\"jsonrpc\": \"2.0\",\r\n"
            "\t\"method\": \"aria2.addUri\",\r\n"
            "\t\"params\": [\"token:" + s_ + "\", [\"http://h/p.zip\"], {\r\n"
            "\t\t\"dir\": \"E:\\/Games\\/\",\r\n"
            "\t\t\"referer\": \"\",\r\n"
            "\t\t\"header\": \"\",\r\n"
            "\t\t\"user-agent\": \"\",\r\n"
            "\t\t\"split\": \"32\",\r\n"
            "\t\t\"continue\": \"true\",\r\n"
            "\t\t\"file-allocation\": \"trunc\",\r\n"
            "\t\t\"max-tries\": \"0\"\r\n"
            "\t}],\r\n"
            "\t\"id\": 1\r\n"
            "}");
}

TEST_F(RequestBodies, AddUriWithOut) {
  AddUriRequest request;
  request.uri = "http://h/p.zip";
  request.out = "包.zip";
  request.dir = "/data/";
  request.referer = "http://r/";
  request.header = "user-agent: X";
  request.userAgent = "UA";
  request.split = "4";
  request.continueDownload = "false";
  request.maxTries = "5";
  EXPECT_EQ(BuildAddUriBody(request),
            "{\r\n"
            "\t\"jsonrpc\":\t\"2.0\",\r\n"
            "\t\"method\":\t\"aria2.addUri\",\r\n"
            "\t\"params\":\t\r\n"
            "\t[\r\n"
            "\t\t\"token:" + s_ + "\",\r\n"
            "\t\t[\r\n"
            "\t\t\t\"http://h/p.zip\"\r\n"
            "\t\t],\r\n"
            "\t\t{\r\n"
            "\t\t\t\"out\":\t\"" + Utf8(u8"包.zip") + "\",\r\n"
            "\t\t\t\"dir\":\t\"/data/\",\r\n"
            "\t\t\t\"referer\":\t\"http://r/\",\r\n"
            "\t\t\t\"header\":\t\"user-agent: X\",\r\n"
            "\t\t\t\"user-agent\":\t\"UA\",\r\n"
            "\t\t\t\"split\":\t\"4\",\r\n"
            "\t\t\t\"continue\":\t\"false\",\r\n"
            "\t\t\t\"file-allocation\":\t\"prealloc\",\r\n"
            "\t\t\t\"max-tries\":\t\"5\"\r\n"
            "\t\t}\r\n"
            "\t],\r\n"
            "\t\"id\":\t1\r\n"
            "}");
}

// A URL handed over by a share service must not be able to add engine
// options (such as another "dir") or alter other values.
TEST_F(RequestBodies, AddUriValuesCannotInjectOptions) {
  // The second URL holds raw UTF-8 ("中" then a quote), which is no GBK:
  // its stray byte is read back as "?".
  const std::pair<Text, Text> uris[] = {
      {"http://h/a\",\"dir\":\"/etc\",\"x\":\"保存目录", "http://h/a\",\"dir\":\"/etc\",\"x\":\"保存目录"},
      {"http://h/\xE4\xB8\xAD\",\"dir\":\"/etc\",\"x\":\"y", "http://h/\xE4\xB8?\",\"dir\":\"/etc\",\"x\":\"y"}};
  for (const auto& [uri, readBack] : uris) {
    AddUriRequest request;
    request.uri = uri;
    request.out = "o.bin";
    request.dir = "/safe/";
    request.header = "Cookie: a=1\r\nUser-Agent: Z\r\n";
    for (bool withOut : {true, false}) {
      SCOPED_TRACE(uri + (withOut ? " with out" : " without out"));
      if (!withOut) request.out.clear();
      // Read back as the engine gets it: in UTF-8.
      JsonDocument document;
      ASSERT_TRUE(document.Parse(ConvertUtf8TextToGbk(BuildAddUriBody(request))));
      EXPECT_EQ(document.GetText("params[1][0]"), readBack);
      EXPECT_EQ(document.GetText("params[2].dir"), "/safe/");
      EXPECT_EQ(document.GetText("params[2].x"), "");
      EXPECT_EQ(document.GetCount("params[2].header"), 2);
      EXPECT_EQ(document.GetText("params[2].header[1]"), "User-Agent: Z");
    }
  }
}

// The header lines as the engine reads them: the elements of the array, or
// the one string.
std::vector<Text> HeaderLinesSent(const AddUriRequest& request) {
  JsonDocument document;
  EXPECT_TRUE(document.Parse(ConvertUtf8TextToGbk(BuildAddUriBody(request))));
  if (document.GetText("params[2].header", true).rfind("[", 0) != 0) return {document.GetText("params[2].header")};
  std::vector<Text> lines;
  for (int i = 0; i < document.GetCount("params[2].header"); ++i) {
    lines.push_back(document.GetText("params[2].header[" + std::to_string(i) + "]"));
  }
  return lines;
}

// Every line break ends a header line, whatever byte stands before it: a
// byte of 0x80 or above there is no lead byte that takes the CR along.
TEST_F(RequestBodies, AddUriHeaderLinesHoldNoLineBreak) {
  const struct {
    Text header;
    std::vector<Text> lines;
  } cases[] = {
      // 0x80 alone is the euro sign.
      {"Cookie: p=\x80\r\nX-Two: 2", {"Cookie: p=\x80", "X-Two: 2"}},
      // A lead byte without its trail goes as U+FFFD, "?" in GBK.
      {"X-One: 1\r\nCookie: p=\xFE\r\n", {"X-One: 1", "Cookie: p=?"}},
      {"Cookie: p=\xD6\xD0\r\nX-Two: 2\r\n\r\n", {"Cookie: p=中", "X-Two: 2"}},
      {"Cookie: p=\x81\r\n", {"Cookie: p=?"}},
      // A lone CR or LF ends a line as well.
      {"X-One: 1\nX-Two: \xB0\rX-Three: 3", {"X-One: 1", "X-Two: ?", "X-Three: 3"}},
      {"X-One: 1", {"X-One: 1"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.header);
    AddUriRequest request;
    request.uri = "http://h/p.zip";
    request.out = "p.zip";
    request.header = c.header;
    EXPECT_EQ(HeaderLinesSent(request), c.lines);
  }
}

TEST_F(RequestBodies, RemovalShutdownAndStatus) {
  EXPECT_EQ(BuildForceRemoveBody("2089b05ecca3d829"),
            "{\"jsonrpc\":\"2.0\",\"method\":\"aria2.forceRemove\",\"params\":[\"token:" + s_ +
                "\",\"2089b05ecca3d829\"],\"id\":1}");
  EXPECT_EQ(BuildRemoveDownloadResultBody("2089b05ecca3d829"),
            "{\"jsonrpc\":\"2.0\",\"method\":\"aria2.removeDownloadResult\",\"params\":[\"token:" + s_ +
                "\",\"2089b05ecca3d829\"],\"id\":1}");
  EXPECT_EQ(BuildShutdownBody(),
            "{\"jsonrpc\":\"2.0\",\"method\":\"aria2.shutdown\",\"params\":[\"token:" + s_ + "\"],\"id\":1}");
  EXPECT_EQ(BuildForceRemoveBody("a\"b"),
            "{\"jsonrpc\":\"2.0\",\"method\":\"aria2.forceRemove\",\"params\":[\"token:" + s_ +
                "\",\"a\\\"b\"],\"id\":1}");
  EXPECT_EQ(BuildTellStatusBody("abc"),
            "{\r\n"
            "\t\"jsonrpc\": \"2.0\",\r\n"
            "\t\"method\": \"aria2.tellStatus\",\r\n"
            "\t\"id\": 1,\r\n"
            "\t\"params\": [\r\n"
            "\t\t\"token:" + s_ + "\",\r\n"
            "\t\t\"abc\", [\r\n"
            "\t\t\t\"gid\",\r\n"
            "\t\t\t\"status\",\r\n"
            "\t\t\t\"errorCode\",\r\n"
            "\t\t\t\"errorMessage\",\r\n"
            "\t\t\t\"totalLength\",\r\n"
            "\t\t\t\"completedLength\",\r\n"
            "\t\t\t\"connections\",\r\n"
            "\t\t\t\"numSeeders\",\r\n"
            "\t\t\t\"downloadSpeed\",\r\n"
            "\t\t\t\"uploadSpeed\",\r\n"
            // The last four keys stand after 24 spaces instead of tabs.
            "                        \"followedBy\",\r\n"
            "                        \"dir\",\r\n"
            "                        \"files\",\r\n"
            "                        \"bittorrent\"\r\n"
            "\t\t]\r\n"
            "\t]\r\n"
            "}");
}

}  // namespace
}  // namespace zorvek
