// How the real engine fails a task for each way a share can fail, and which
// of those failures pass by themselves: local servers only, and names
// resolved only through a loopback address where no DNS server listens.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <thread>

#include "engine/add_uri_request.h"
#include "engine/control_file.h"
#include "engine/engine_launch.h"
#include "engine/public_ip.h"
#include "engine/task_failure.h"
#include "engine/task_status.h"
#include "engine_harness.h"
#include "support/fake_web_server.h"
#include "support/range_file_server.h"

namespace zorvek {
namespace {

using namespace std::chrono_literals;
using test::CannedReply;
using test::FakeWebServer;
using test::RangeFileServer;

class EngineFailure : public ::testing::Test {
 protected:
  void SetUp() override {
    SetPublicIpPageUrl("");
    exe_ = test::UnpackEngine(folder_.Path());
    options_.exePath = exe_;
    test::UseFreeEnginePorts(options_);
    test::ResolveNamesOnLoopbackOnly(folder_.Path());
    ASSERT_EQ(StartAria2Engine(options_), 1);
  }
  void TearDown() override { test::KillProcessesRunning(exe_); }

  // Submits `url` as the download start does; returns the task id.
  Text Submit(const Text& url, const Text& out) {
    AddUriRequest request;
    request.uri = url;
    request.out = out;
    request.dir = Downloads();
    request.fileAllocation = "trunc";
    request.maxTries = "5";
    return PostAria2AddUri(request);
  }

  TaskStatus FailedTask(const Text& url, const Text& out) { return WaitForFailure(Submit(url, out)); }

  TaskStatus WaitForFailure(const Text& gid) {
    TaskStatus status;
    status.gid = gid;
    auto deadline = std::chrono::steady_clock::now() + 20s;
    while (std::chrono::steady_clock::now() < deadline) {
      TaskStatus now;
      now.gid = status.gid;
      QueryAria2TaskStatus(now);
      if (now.statusText == "error") return now;
      std::this_thread::sleep_for(100ms);
    }
    return status;
  }

  std::string Downloads() const { return folder_.Path() + "downloads/"; }

  test::TempFolder folder_;
  std::string exe_;
  EngineLaunchOptions options_;
};

TEST_F(EngineFailure, ALostShareIsToldFromAFailureThatNoNewTryMends) {
  FakeWebServer web;
  for (int status : {403, 404, 408, 429, 500, 502, 503, 504}) {
    CannedReply reply;
    reply.status = status;
    web.Reply("/" + std::to_string(status), reply);
  }
  CannedReply loop;
  loop.status = 302;
  loop.headers = {{"Location", web.Url("/loop")}};
  web.Reply("/loop", loop);
  FakeWebServer untrusted(test::Scheme::kHttps, test::Authority::kUnknown);
  RangeFileServer hangingUp("pkg.bin", "x");
  hangingUp.StopAnswering(RangeFileServer::Outage::kHangUp);
  const Text refused = "http://127.0.0.1:" + std::to_string(test::FreeTcpPort()) + "/pkg.bin";

  struct Case {
    const char* name;
    Text url;
    long long errorCode;  // as aria2 1.36 gives it
    TaskFailure failure;
  };
  const Case cases[] = {
      {"refused", refused, 1, TaskFailure::kShareGone},
      {"hung up", hangingUp.Url("/pkg.bin"), 1, TaskFailure::kShareGone},
      {"name", "http://share.zorvek.test:" + std::to_string(test::FreeTcpPort()) + "/pkg.bin", 19,
       TaskFailure::kShareGone},
      {"502", web.Url("/502"), 29, TaskFailure::kShareGone},
      {"503", web.Url("/503"), 29, TaskFailure::kShareGone},
      {"504", web.Url("/504"), 29, TaskFailure::kShareGone},
      {"500", web.Url("/500"), 22, TaskFailure::kShareGone},
      {"429", web.Url("/429"), 22, TaskFailure::kShareGone},
      {"408", web.Url("/408"), 22, TaskFailure::kShareGone},
      {"403", web.Url("/403"), 22, TaskFailure::kFinal},
      {"404", web.Url("/404"), 3, TaskFailure::kFinal},
      {"untrusted certificate", untrusted.Url("/pkg.bin"), 1, TaskFailure::kFinal},
      {"redirect loop", web.Url("/loop"), 23, TaskFailure::kFinal},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TaskStatus failed = FailedTask(c.url, "pkg" + std::to_string(n++) + ".bin");
    ASSERT_EQ(failed.statusText, "error");
    EXPECT_EQ(failed.errorCode, c.errorCode) << failed.errorMessage;
    EXPECT_EQ(ClassifyTaskFailure(failed), c.failure) << failed.errorMessage;
  }
}

// A share that stops serving in the middle of the download: whatever it
// answers the new connections, the engine fails the task once every
// connection has given up, with words that name no answer beside a code of
// that moment. The download waits for the share. The same words beside a
// disk or file error, or beside a share that no longer resumes, stay final:
// no new try mends those.
TEST_F(EngineFailure, AShareLostInTheMiddleOfTheDownloadIsGoneWhateverItAnswers) {
  struct Case {
    const char* name;
    RangeFileServer::Outage how;
    long long errorCode;  // as aria2 1.36 gives it
  };
  const Case cases[] = {
      {"429", RangeFileServer::Outage::kTooManyRequests, 22},
      {"500", RangeFileServer::Outage::kServerError, 22},
      {"408", RangeFileServer::Outage::kRequestTimeout, 22},
      {"504", RangeFileServer::Outage::kGatewayTimeout, 29},
      {"refused", RangeFileServer::Outage::kRefuse, 1},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RangeFileServer server("pkg.bin", std::string(3 * 1048576, 'a'));
    server.SetRate(256 * 1024);
    const Text out = "mid" + std::to_string(n++) + ".bin";
    const Text gid = Submit(server.Url("/pkg.bin"), out);
    auto deadline = std::chrono::steady_clock::now() + 20s;
    while (!ControlFileLength(Downloads() + out + ".aria2") && std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(100ms);
    }
    server.StopAnswering(c.how);
    TaskStatus failed = WaitForFailure(gid);
    ASSERT_EQ(failed.statusText, "error");
    EXPECT_EQ(failed.errorCode, c.errorCode) << failed.errorMessage;
    EXPECT_EQ(ClassifyTaskFailure(failed), TaskFailure::kShareGone) << failed.errorMessage;
    // 8: the share answers a resumed request with the whole file.
    for (long long local : {8, 9, 13, 14, 15, 16, 17, 18}) {
      EXPECT_EQ(ClassifyTaskFailure(local, failed.errorMessage), TaskFailure::kFinal) << local;
    }
  }
}

// A partial file whose share now holds a file of another size: the engine
// fails the resumed task at once with its catch-all code, a message that
// names nothing, and the new size, which differs from the control file's.
TEST_F(EngineFailure, AShareFileOfAnotherSizeFailsTheResumeWithTheNewLength) {
  RangeFileServer server("pkg.bin", std::string(3 * 1048576, 'a'));
  server.SetRate(256 * 1024);
  const Text gid = Submit(server.Url("/pkg.bin"), "pkg.bin");
  const Text control = Downloads() + "pkg.bin.aria2";
  auto deadline = std::chrono::steady_clock::now() + 20s;
  while (!ControlFileLength(control) && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(100ms);
  }
  server.StopAnswering(RangeFileServer::Outage::kRefuse);
  EXPECT_EQ(WaitForFailure(gid).statusText, "error");
  server.ReplaceContent(std::string(2 * 1048576 + 5, 'b'));
  server.AnswerAgain();
  ASSERT_EQ(ControlFileLength(control), 3u * 1048576);

  TaskStatus failed = FailedTask(server.Url("/pkg.bin"), "pkg.bin");
  EXPECT_EQ(failed.errorCode, 1);
  EXPECT_EQ(failed.errorMessage, "Download aborted.");
  EXPECT_EQ(failed.totalLength, std::to_string(2 * 1048576 + 5));
  EXPECT_EQ(ClassifyTaskFailure(failed), TaskFailure::kFinal);
}

}  // namespace
}  // namespace zorvek
