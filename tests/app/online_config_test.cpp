/*
 * Tests reading of the online configuration page and the fetches that supply it. A field is a
 * label, then "：【", then a value up to the first "】"; it is parsed into program state, with some
 * fields rewritten. A field whose label is missing is set empty rather than left unchanged, and a
 * failed or oversized fetch empties every field. OnlineConfigFetchTest prepares the network and
 * curl once per suite. Its fallback reply echoes the Host header into the announcement, so each
 * test can tell which service was asked.
 */
#include "app/online_config.h"

#include <gtest/gtest.h>

#include "app/online_config_fields.h"
#include "net/curl_request.h"
#include "state/program_state.h"
#include "support/fake_web_server.h"
#include "support/utf8.h"

namespace zorvek {
namespace {

using test::CannedReply;
using test::FakeWebServer;
using test::RecordedRequest;
using test::Utf8;

class OnlineConfigTest : public ::testing::Test {
 protected:
  // Every parse assigns all fields of the shared state, so the state is reset after each test.
  void TearDown() override { State() = ProgramState{}; }
};

TEST_F(OnlineConfigTest, PageFieldsGoToStateWithTheirReplacements) {
  const Text page =
      "<p>网盘名称：【pixeldrain】</p>"
      "分享地址：【https://pd.example/u/a?x=1&amp;y=2】"
      "IMG：【https://wrong.example/】 img：【https://pic.example/a.png?w=1&amp;h=2】"
      "Bgm：【默认】 主程序名称：【Game&amp;Co.exe】 文件夹名称：【】"
      "公告内容：【第一句。啊Ａ第二句。】 公告自动展开：【是】 提示删除安装包：【否】"
      "网盘名称：【超星云】";
  // "&amp;" becomes "&" in the picture address and the program name, but not in the share link.
  ApplyOnlineConfigPage(page);
  const ProgramState& s = State();
  EXPECT_EQ(s.serviceName, "pixeldrain");  // first occurrence wins
  EXPECT_EQ(s.shareLink, "https://pd.example/u/a?x=1&amp;y=2");  // not unescaped
  EXPECT_EQ(s.backgroundImage, "https://pic.example/a.png?w=1&h=2");  // exact-case label
  EXPECT_EQ(s.backgroundMusic, "默认");
  EXPECT_EQ(s.mainProgramName, "Game&Co.exe");
  EXPECT_EQ(s.installFolderName, "");
  // "啊Ａ" holds the bytes of "。" across its two characters; they stay.
  EXPECT_EQ(s.announcement, "第一句\r\n啊Ａ第二句\r\n");
  EXPECT_EQ(s.announcementAutoOpen, "是");
  EXPECT_EQ(s.promptDeletePackage, "否");
}

TEST_F(OnlineConfigTest, ChaoxingShareFieldGetsTheFileAddressPrefix) {
  struct Case {
    Text service;
    Text expected;
  };
  const Case cases[] = {
      {"超星云", "https://pan-yz.chaoxing.com/external/m/file/93847561"},
      {"亿方云", "93847561"},
  };
  for (const Case& c : cases) {
    // Each pass rewrites every field, so the outcome of one case does not depend on the case
    // before it.
    ApplyOnlineConfigPage("网盘名称：【" + c.service + "】分享地址：【93847561】");
    EXPECT_EQ(State().shareLink, c.expected) << c.service;
  }
}

TEST_F(OnlineConfigTest, ValuesEndAtTheFirstClosingBracketOrAreEmpty) {
  State().announcement = "旧公告";
  State().backgroundMusic = "https://old.example/a.mp3";
  // The text after the first "】" ("云】") is dropped from the value.
  ApplyOnlineConfigPage("网盘名称：【飞书】云】 主程序名称：【没有结尾");
  EXPECT_EQ(State().serviceName, "飞书");
  EXPECT_EQ(State().mainProgramName, "");  // label without a later "】"
  EXPECT_EQ(State().announcement, "");     // label missing: old value replaced
  EXPECT_EQ(State().backgroundMusic, "");
}

// The document services, reached by their real host names on the local
// routed HTTPS server.
class OnlineConfigFetchTest : public OnlineConfigTest {
 protected:
  static void SetUpTestSuite() {
    // Runs once for the suite; SetUp then clears the routed server's routes and records before
    // each test.
    test::PrepareTestNetwork();
    InitCurlGlobal();
  }
  void SetUp() override {
    service().Clear();
    service().SetFallback([](const RecordedRequest& r) {
      // The same UTF-8 page goes to every host. The announcement names the Host header, and its
      // closing "。" shows as "\r\n".
      const std::string doc = Utf8(u8"网盘名称：【直连】公告内容：【来自") + r.Header("Host") +
                              Utf8(u8"。】img：【默认】");
      return CannedReply{.status = 200, .headers = {}, .body = doc};
    });
  }
  static FakeWebServer& service() { return test::RoutedServer(test::Scheme::kHttps); }
};

TEST_F(OnlineConfigFetchTest, TencentDocsIsAskedForTheDocumentById) {
  FetchConfigFromTencentDocs("DZXJvcnZla0NvbmZpZw");
  const RecordedRequest r = service().LastRequest();
  EXPECT_EQ(r.method, "GET");
  EXPECT_EQ(r.Header("Host"), "docs.qq.com");
  EXPECT_EQ(r.target, "/dop-api/opendoc?normal=1&id=DZXJvcnZla0NvbmZpZw");
  // The document is asked for without any cookie.
  EXPECT_FALSE(r.HasHeader("Cookie"));
  // The UTF-8 reply is read as GBK text.
  EXPECT_EQ(State().serviceName, "直连");
  EXPECT_EQ(State().announcement, "来自docs.qq.com\r\n");
  EXPECT_EQ(State().backgroundImage, "默认");
}

TEST_F(OnlineConfigFetchTest, AnyOtherServiceSelectsShimo) {
  // Only the exact selector "腾讯文档id" goes to docs.qq.com; the bare "腾讯文档", an empty selector and
  // anything else go to shimo.im.
  for (const Text& selector : {Text(""), Text("腾讯文档"), Text("石墨")}) {
    SetUp();  // fresh records for each selector
    FetchConfigFromDocumentService(selector, "wV3VVxqkz8w1");
    const RecordedRequest r = service().LastRequest();
    EXPECT_EQ(r.Header("Host"), "shimo.im") << selector;
    EXPECT_EQ(r.target, "/docs/wV3VVxqkz8w1") << selector;
    EXPECT_EQ(State().announcement, "来自shimo.im\r\n") << selector;
  }
  FetchConfigFromDocumentService("腾讯文档id", "x");
  EXPECT_EQ(service().LastRequest().Header("Host"), "docs.qq.com");
}

TEST_F(OnlineConfigFetchTest, FailedRequestLeavesEveryFieldEmpty) {
  State().serviceName = "直连";
  State().shareLink = "https://old.example/f.7z";
  service().Clear();  // no route: 404 with an empty body
  // An empty id is still requested, as "/docs/", and the 404's empty body sets every field empty.
  FetchConfigFromShimo("");
  EXPECT_EQ(service().LastRequest().target, "/docs/");
  EXPECT_EQ(State().serviceName, "");
  EXPECT_EQ(State().shareLink, "");
}

// A document longer than its bound is a failed request, though its fields
// came first; one just at the bound is read.
TEST_F(OnlineConfigFetchTest, DocumentPastItsBoundLeavesEveryFieldEmpty) {
  // A separate server, so both bodies can be sized exactly.
  FakeWebServer server;
  const std::string fields = Utf8(u8"网盘名称：【直连】");
  server.Reply("/full", {.status = 200, .headers = {},
                         .body = fields + std::string(kOnlineConfigBodyLimit - fields.size(), ' ')});
  server.Reply("/over", {.status = 200, .headers = {},
                         .body = fields + std::string(kOnlineConfigBodyLimit - fields.size() + 1, ' ')});
  FetchConfigFromUrl(server.Url("/full"));
  EXPECT_EQ(State().serviceName, "直连");
  FetchConfigFromUrl(server.Url("/over"));
  EXPECT_EQ(State().serviceName, "");
}

}  // namespace
}  // namespace zorvek
