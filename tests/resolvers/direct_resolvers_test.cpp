/*
 * Tests the share resolvers for Chaoxing, CloudParse, Pixeldrain and Yifangyun against the
 * fixture's recording web stub. Answer sets the reply for a path, LastRequest and Sent show what
 * was sent, and Clear resets the stub between cases. The cases fix exact text cuts, including odd
 * inputs that the resolvers keep just as they stand.
 */
#include <gtest/gtest.h>

#include "resolvers/share_resolvers.h"
#include "resolvers/resolver_fixture.h"
#include "support/utf8.h"

namespace zorvek {
namespace {

using test::RecordedRequest;

class DirectResolvers : public test::ResolverTest {};

TEST_F(DirectResolvers, ChaoxingCutsTheDownloadAddressAndDerivesTheReferer) {
  struct Case {
    const char* name;
    std::string page;  // UTF-8, as the service sends it
    Text url;
    Text referer;
  } cases[] = {
      {"first of two", test::Utf8(u8"<script>标题 = '资料';\r\n var f = {'download': 'https://s3.cldisk.com/dl/a.zip?k=1',\r\n"
                                  u8"'download': 'https://other.test/b',\r\n}"),
       "https://s3.cldisk.com/dl/a.zip?k=1", "http://s3.cldisk.com"},
      {"line feed alone does not end it", "{'download': 'https://h.test/a',\n'x': 'y',\r\n}",
       "https://h.test/a',\n'x': 'y", "http://h.test"},
      {"plain http address", "{'download': 'http://h.test/a',\r\n}", "http://h.test/a", "http://"},
      {"no slash after the host", "{'download': 'https://h.test',\r\n}", "https://h.test", "http://"},
      {"no marker", "<html>gone</html>", "", "http://"},
  };
  for (const Case& c : cases) {
    Web().Clear();
    Answer("/share/file", c.page);
    // A stale referer is set first, so each case proves that the resolver overwrites it.
    State().resolvedReferer = "stale";
    const Text link = "https://mooc1.chaoxing.test/share/file?id=42";
    EXPECT_EQ(ResolveChaoxingShare(link), c.url) << c.name;
    EXPECT_EQ(State().resolvedReferer, c.referer) << c.name;
    RecordedRequest r = Web().LastRequest();
    EXPECT_EQ(r.method, "GET");
    // The page is fetched with the link's path and query as target, the link itself as Referer,
    // and curl's default user agent.
    EXPECT_EQ(r.target, "/share/file?id=42");
    EXPECT_EQ(r.Header("Referer"), link);
    EXPECT_EQ(r.Header("User-Agent"), kCurlDefaultUserAgent);
  }
  // A failed transfer reads as an empty page.
  Web().Clear();
  EXPECT_EQ(ResolveChaoxingShare("https://mooc1.chaoxing.test/share/missing"), "");
  EXPECT_EQ(State().resolvedReferer, "http://");
}

TEST_F(DirectResolvers, CloudParsePutsToTheDownloadApiOfTheShareSite) {
  Answer("/api/v3/share/download/AbC1", R"({"code":0,"data":"https://f.test/x?a=1\u0026b=2\u0026c","msg":""})");
  EXPECT_EQ(ResolveCloudParseShare("https://pan.cloud.test/s/AbC1"), "https://f.test/x?a=1&b=2&c");
  RecordedRequest r = Web().LastRequest();
  EXPECT_EQ(r.method, "PUT");
  EXPECT_EQ(r.Header("Host"), "pan.cloud.test");
  EXPECT_EQ(r.body, "");

  struct Case {
    const char* reply;
    Text url;
  } cases[] = {
      {R"({"code":0,"data":"https://f.test/x?a=1\U0026b","msg":""})", "https://f.test/x?a=1\\U0026b"},
      {R"({"code":40001,"data":"https://f.test/x","msg":""})", ""},
      {R"({"code": 0, "data": "https://f.test/x", "msg": ""})", ""},
      {R"({"code":0,"data":"https://f.test/x","msg":"ok"})", ""},
  };
  for (const Case& c : cases) {
    Answer("/api/v3/share/download/AbC1", c.reply);
    EXPECT_EQ(ResolveCloudParseShare("https://pan.cloud.test/s/AbC1"), c.url) << c.reply;
  }

  // A trailing slash leaves the key empty.
  Answer("/api/v3/share/download/", R"({"code":0,"data":"https://f.test/empty","msg":""})");
  // A trailing slash leaves the key empty, and the request goes to the bare API path.
  EXPECT_EQ(ResolveCloudParseShare("https://pan.cloud.test/s/AbC1/"), "https://f.test/empty");
  EXPECT_EQ(Web().LastRequest().target, "/api/v3/share/download/");
}

TEST_F(DirectResolvers, PixeldrainBuildsTheAddressWithoutAsking) {
  struct Case {
    Text link;
    Text url;
  } cases[] = {
      {"https://pixeldrain.com/u/abc", "https://pixeldrain.com/api/file/abc?download"},
      {"https://pixeldrain.com/u/", "https://pixeldrain.com/api/file/?download"},
      {"abc", "https://pixeldrain.com/api/file/?download"},
  };
  // The address is built from the text after "/u/", which is empty when the link has none. Sent
  // stays empty because nothing is asked of the network.
  for (const Case& c : cases) EXPECT_EQ(ResolvePixeldrainShare(c.link), c.url) << c.link;
  EXPECT_TRUE(Sent().empty());
}

TEST_F(DirectResolvers, YifangyunTakesTheFileIdFromThePage) {
  struct Case {
    const char* name;
    Text link;
    std::string page;
    Text url;
  } cases[] = {
      {"capital marker", "https://v2.fangcloud.test/share/abc123",
       R"(<div data-file="FILE_98765" x="file_111">)",
       "https://v2.fangcloud.test/apps/files/download?file_id=98765&scenario=share&unique_name=abc123"},
      {"id runs to the next quote", "https://v2.fangcloud.test/share/abc123", "<a id=\"file_7 <b>&x\"",
       "https://v2.fangcloud.test/apps/files/download?file_id=7 <b>&x&scenario=share&unique_name=abc123"},
      {"share twice in the link", "https://v2.fangcloud.test/share/x/share/abc", "\"file_5\"",
       "https://v2.fangcloud.test/apps/files/download?file_id=5&scenario=share&unique_name=abc"},
      {"no marker, no share/", "https://v2.fangcloud.test/s/abc", "<html>",
       "apps/files/download?file_id=&scenario=share&unique_name=abc"},
  };
  for (const Case& c : cases) {
    Web().Clear();
    // The fallback answers every path with the case's page, so the request target does not matter
    // here.
    Web().SetFallback([&](const RecordedRequest&) { return test::CannedReply{.status = 200, .headers = {}, .body = c.page}; });
    // The id starts at the first "file_" marker in any case and runs to the next quote. In these
    // cases the base is the link up to its first "share/", or empty when it has none, and
    // unique_name is abc.
    EXPECT_EQ(ResolveYifangyunShare(c.link), c.url) << c.name;
    EXPECT_EQ(Web().LastRequest().method, "GET");
  }
}

}  // namespace
}  // namespace zorvek
