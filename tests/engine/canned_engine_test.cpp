// Engine calls against a local fake engine that answers with canned replies,
// for the replies a real engine cannot be made to give on demand.
#include <gtest/gtest.h>

#include <regex>

#include "core/code_page.h"
#include "engine/add_uri_request.h"
#include "engine/engine_launch.h"
#include "engine/engine_process.h"
#include "engine/engine_requests.h"
#include "engine/rpc_secret.h"
#include "engine/task_status.h"
#include "json/json_document.h"
#include "state/program_state.h"
#include "support/fake_web_server.h"
#include "support/utf8.h"

namespace zorvek {
namespace {

using test::CannedReply;
using test::FakeWebServer;
using test::RecordedRequest;
using test::Utf8;

// Wraps a JSON text as the reply body, leaving the rest of the reply at its defaults.
CannedReply JsonReply(std::string body) {
  CannedReply reply;
  reply.body = std::move(body);
  return reply;
}

// The gid a request body asks about (tellStatus and removal bodies).
std::string AskedGid(const RecordedRequest& request) {
  // Reads the request body as JSON; the secret token sits at params[0], so the gid is taken from
  // params[1].
  JsonDocument document;
  document.Parse(request.body);
  return document.GetText("params[1]");
}

std::string MethodOf(const RecordedRequest& request) {
  JsonDocument document;
  document.Parse(request.body);
  return document.GetText("method");
}

// Runs each test against a fake web server that stands in for the engine and records every request
// sent to it.
class CannedEngine : public ::testing::Test {
 protected:
  void SetUp() override {
    TakeOwnProcessAsEngine();
    // Pointing the program's RPC port at the fake server is what routes every engine call in these
    // tests to it.
    State().rpcPort = std::to_string(server_.Port());
  }
  // Undoes the setting made in `SetUp` by calling it again with false.
  void TearDown() override { TakeOwnProcessAsEngine(false); }
  // Answers tellStatus per asked gid; other methods get "OK".
  void AnswerStatus(std::map<std::string, std::string> replies) {
    server_.Handle("/jsonrpc", [replies](const RecordedRequest& request) {
      // Calls other than tellStatus, such as the removal calls, get a plain "OK" result so that
      // they succeed.
      if (MethodOf(request) != "aria2.tellStatus") return JsonReply(R"({"id":1,"result":"OK"})");
      auto found = replies.find(AskedGid(request));
      // A gid with no canned reply gets an empty body, which the no-answer test relies on.
      return JsonReply(found == replies.end() ? "" : found->second);
    });
  }
  FakeWebServer server_;
};

TEST_F(CannedEngine, RequestsGoToTheLoopbackEndpointWithAFreshTimeStamp) {
  AnswerStatus({});
  TaskStatus status;
  status.gid = "g1";
  QueryAria2TaskStatus(status);
  RecordedRequest request = server_.LastRequest();
  EXPECT_EQ(request.method, "POST");
  // The target must carry a tm query of exactly thirteen digits.
  EXPECT_TRUE(std::regex_match(request.target, std::regex(R"(/jsonrpc\?tm=\d{13})"))) << request.target;
  EXPECT_EQ(request.body, BuildTellStatusBody("g1"));
}

TEST_F(CannedEngine, StatusFollowsTheFollowerAndFormatsItsValues) {
  AnswerStatus({
      {"g1", R"({"id":1,"result":{"gid":"g1","status":"complete","followedBy":["g2"]}})"},
      {"g2", R"({"id":1,"result":{"gid":"g2","status":"active","totalLength":"1048576000",)"
             R"("completedLength":"524288000","downloadSpeed":"1048576","uploadSpeed":"0",)"
             R"("connections":"5","numSeeders":"3","files":[{"path":"/d/Games/pkg.zip"}]}})"},
  });
  TaskStatus status;
  status.gid = "g1";
  // g1 is complete and followed by g2, so a second query goes to g2, and the call returns g2 and
  // moves the gid to it.
  EXPECT_EQ(QueryAria2TaskStatus(status), "g2");
  EXPECT_EQ(status.gid, "g2");
  EXPECT_EQ(status.taskKind, 99);
  EXPECT_EQ(status.statusText, "下载");
  EXPECT_EQ(status.totalLength, "1048576000");
  // The values are shown in whole MB: 524288000 / 1048576 = 500.
  EXPECT_EQ(status.completedText, "500MB");
  EXPECT_EQ(status.downloadSpeedText, "1MB");
  EXPECT_EQ(status.percentText, "50");
  // (1048576000 − 524288000) bytes left at 1048576 per second is 500 seconds, shown as 0:8:20.
  EXPECT_EQ(status.remainingText, "0:8:20");
  EXPECT_EQ(status.speedSummary, "下载速度;1MB\r\n上传速度;0Byte");
  EXPECT_EQ(status.connectionSummary, "连接数;5\r\n供种数;3");
  // The name is the last component of the first file's path, kept as UTF-16 bytes.
  EXPECT_EQ(status.fileName, TextToUtf16Bytes("pkg.zip"));
  EXPECT_EQ(status.errorText, "");
  ASSERT_EQ(server_.Requests().size(), 2u);
  EXPECT_EQ(AskedGid(server_.Requests()[1]), "g2");
}

TEST_F(CannedEngine, ErrorStatusTorrentNameAndThreadSummary) {
  AnswerStatus({{"t", Utf8(u8R"({"id":1,"result":{"status":"error","errorCode":"9","connections":"2",)"
                           u8R"("bittorrent":{"info":{"name":"游戏 包"},"mode":"single"},)"
                           u8R"("files":[{"path":"/x/other"}]}})")}});
  TaskStatus status;
  status.gid = "t";
  QueryAria2TaskStatus(status);
  EXPECT_EQ(status.statusText, "error");
  // The error text is looked up from error code 9.
  EXPECT_EQ(status.errorText, "磁盘空间不足");
  EXPECT_EQ(status.errorCode, 9);
  // With the default task kind only a thread count is given; once the kind is set to 12,
  // connections and seeders are shown, with seeders empty because the reply has none.
  EXPECT_EQ(status.connectionSummary, "线程数;2");
  // The torrent's info name is used for the file name rather than the file path.
  EXPECT_EQ(status.fileName, TextToUtf16Bytes("游戏 包"));
  status.taskKind = 12;
  QueryAria2TaskStatus(status);
  EXPECT_EQ(status.connectionSummary, "连接数;2\r\n供种数;");
}

TEST_F(CannedEngine, NoAnswerLeavesEmptyValues) {
  AnswerStatus({});
  TaskStatus status;
  status.gid = "gone";
  EXPECT_EQ(QueryAria2TaskStatus(status), "gone");
  EXPECT_EQ(status.statusText, "");
  EXPECT_EQ(status.totalLength, "");
  // With no answer, the sizes count as zero, giving "0Byte", 0 percent and 0:0:0, while the gid
  // stays as asked.
  EXPECT_EQ(status.completedText, "0Byte");
  EXPECT_EQ(status.percentText, "0");
  EXPECT_EQ(status.remainingText, "0:0:0");
  EXPECT_TRUE(status.fileName.empty());
}

TEST_F(CannedEngine, RemovalRemovesTheFollowerAndHandsItsIdBack) {
  AnswerStatus({{"g1", R"({"id":1,"result":{"status":"complete","followedBy":["g2"]}})"},
                {"g2", R"({"id":1,"result":{"status":"active"}})"}});
  Text gid = "g1";
  RemoveAria2Task(gid);
  EXPECT_EQ(gid, "g2");
  std::vector<RecordedRequest> requests = server_.Requests();
  // Four requests in all, of which the third and fourth remove the follower g2, never g1.
  ASSERT_EQ(requests.size(), 4u);
  EXPECT_EQ(requests[2].body, BuildForceRemoveBody("g2"));
  EXPECT_EQ(requests[3].body, BuildRemoveDownloadResultBody("g2"));
}

TEST_F(CannedEngine, SubmissionSendsUtf8AndReturnsTheGid) {
  server_.Reply("/jsonrpc", JsonReply(R"({"id":1,"jsonrpc":"2.0","result":"2089b05ecca3d829"})"));
  AddUriRequest request;
  request.uri = "http://h/f";
  request.out = "包.zip";
  EXPECT_EQ(PostAria2AddUri(request), "2089b05ecca3d829");
  EXPECT_EQ(server_.LastRequest().body, BuildAddUriBody(request));
  // The out name goes over the wire in UTF-8.
  EXPECT_NE(server_.LastRequest().body.find(Utf8(u8"包.zip")), std::string::npos);

  server_.Reply("/jsonrpc", JsonReply(R"({"id":1,"error":{"code":1,"message":"Unauthorized"}})"));
  // An error reply yields an empty gid.
  EXPECT_EQ(PostAria2AddUri(request), "");
}

// Only an http or https link off the engine's own port is submitted: the
// engine would read a local file, fetch ftp, join a swarm for a magnet
// link, or call its own RPC. The port decides, as any host may lead to
// loopback. Nothing at all is sent for a refused link.
TEST_F(CannedEngine, SubmitsOnlyHttpLinksOffTheEnginesPort) {
  server_.Reply("/jsonrpc", JsonReply(R"({"id":1,"jsonrpc":"2.0","result":"2089b05ecca3d829"})"));
  const std::string port = State().rpcPort;
  // Picks a port next to the server's own, stepping down at 65535 so that it stays a valid port.
  const std::string otherPort = std::to_string(server_.Port() == 65535 ? 65534 : server_.Port() + 1);
  const std::pair<std::string, bool> links[] = {
      {"http://h/f.7z", true},
      {"HTTPS://H/f.7z", true},
      {"hTTp://h:8080/f.7z?a=1#part", true},
      {"https://user:pw@h:8443/f.7z", true},
      {"http://[::1]:" + otherPort + "/f.7z", true},
      {"http://127.0.0.1:" + otherPort + "/f.7z", true},
      {"http://h/f.7z?next=http://127.0.0.1:" + port + "/jsonrpc", true},
      {"file:///etc/passwd", false},
      {"/etc/passwd", false},
      {"ftp://h/f.7z", false},
      {"magnet:?xt=urn:btih:c12fe1c06bba254a9dc9f519b335aa7c1367a88a", false},
      {"", false},
      {"获取失败", false},
      {"http:/h/f.7z", false},
      {"http:///etc/passwd", false},
      {" http://h/f.7z", false},
      {"http://h/f.7z\r\nX-Injected: 1", false},
      {"http://127.0.0.1:" + port + "/jsonrpc?method=aria2.shutdown", false},
      {"http://localhost:" + port + "/jsonrpc", false},
      {"http://0x7f000001:" + port + "/jsonrpc", false},
      {"http://2130706433:" + port + "/jsonrpc", false},
      {"http://127.1:" + port + "/jsonrpc", false},
      {"http://[::ffff:127.0.0.1]:" + port + "/jsonrpc", false},
      {"HTTP://user:pw@127.0.0.1:" + port + "/jsonrpc", false},
      {"http://127.0.0.1:000" + port + "/jsonrpc", false},
      {"http://127.0.0.1:" + port + "?x", false},
      {"http://a@b@127.0.0.1:" + port + "/", false},
      {"http://127.0.0.1:" + port + "\\@h/f.7z", false},
      {"http://127.0.0.1%3a" + port + "/", false},
      {"http://h:" + port + ":80/", false},
      {"http://h:99999/f.7z", false},
      {"http://h:80x/f.7z", false},
  };
  for (const auto& [link, submitted] : links) {
    SCOPED_TRACE(link);
    const std::size_t before = server_.Requests().size();
    AddUriRequest request;
    request.uri = link;
    EXPECT_EQ(PostAria2AddUri(request), submitted ? "2089b05ecca3d829" : "");
    // A refused link must leave the request count unchanged; an accepted one adds exactly one
    // request.
    EXPECT_EQ(server_.Requests().size(), before + (submitted ? 1 : 0));
  }
}

TEST_F(CannedEngine, ReadinessNeedsAVersion) {
  const std::pair<std::string, bool> replies[] = {
      {R"({"id":1,"result":{"version":"1.36.0"}})", true},
      {R"({"id":1,"result":{"version":""}})", false},
      {R"({"id":1,"error":{"code":1,"message":"Unauthorized"}})", false},
      {"not json", false},
  };
  for (const auto& [reply, ready] : replies) {
    server_.Reply("/jsonrpc", JsonReply(reply));
    // Only a reply that carries a non-empty version counts as ready; an error reply or text that
    // is not JSON does not.
    EXPECT_EQ(WaitForEngineVersion(2000), ready) << reply;
  }
  // The version request carries the current secret as its token.
  EXPECT_EQ(server_.LastRequest().body, "{\"jsonrpc\":\"2.0\",\"method\":\"aria2.getVersion\",\"params\":[\"token:" +
                                            CurrentRpcSecret() + "\"],\"id\":1}");
}

}  // namespace
}  // namespace zorvek
