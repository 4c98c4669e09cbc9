// The download watchdog against a real, slowly served download, and the
// timer that restyles the archiver's progress dialog.
#include <QCoreApplication>
#include <QDialog>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/mount.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <random>
#include <set>
#include <thread>

#include "core/text_cut.h"
#include "engine/engine_launch.h"
#include "engine/engine_requests.h"
#include "engine/task_status.h"
#include "engine/task_status_in_background.h"
#include "platform/qt/qt_text.h"
#include "platform/qt/top_windows.h"
#include "state/program_state.h"
#include "support/fake_dns_server.h"
#include "support/range_file_server.h"
#include "support/test_authority.h"
#include "support/tls_front.h"
#include "ui/download_window_fixture.h"
#include "ui/main_window.h"
#include "ui/progress_timers.h"

namespace zorvek {
namespace {

namespace fs = std::filesystem;
using test::RangeFileServer;

class WatchdogTest : public test::DownloadWindowTest {
 protected:
  // Starts a download of 8 MiB served at 64 KiB/s under its own name and
  // waits for the progress line to show its size; then the display is
  // stopped so that the test sets its texts.
  void StartSlowDownload(const Text& packageName) {
    State().serviceName = "直连";
    State().shareLink = server_.Url("/pkg.bin");
    State().packageFileName = packageName;
    OpenLocationPage();
    controls().SetText("标签EX6", "");  // the line of an earlier download
    Click(u"按钮EX2");
    ASSERT_TRUE(WaitFor([] { return controls().Text("标签EX6").find("/8MB ") != std::string::npos; }, 30000))
        << controls().Text("标签EX6");
    controls().SetPeriod("时钟1", 0);
  }

  bool EngineKnowsTask() {
    TaskStatus status;
    status.gid = State().gid;
    QueryAria2TaskStatus(status);
    return !status.statusText.empty() && status.statusText != "error";
  }

  RangeFileServer server_{"pkg.bin", std::string(8 * 1048576, 'z')};
};

TEST_F(WatchdogTest, AbortsForLackOfSpaceOrAStalledResumeAndSparesAFinishingDownload) {
  StartEngine();
  server_.SetRate(64 * 1024);
  struct Case {
    const char* name;
    std::int64_t freeMb;
    Text speed;   // as the progress line ends
    Text status;  // 标签EX10
    bool aborts;
    int page;
    Text status10After;
    Text errorText;
  };
  const Case cases[] = {
      // Sent back to the location page, so the stalled-resume check that
      // this speed would trip is not made.
      {"space", 7, "0Byte", "3%", true, 2, "3%",
       "错误ID后8位：89abcdef\r\n提示：需要8MB 当前选择位置剩余7MB\r\n剩余空间不足，请更换下载位置"},
      // Exactly the package size is enough.
      {"exact", 8, "64KB", "3%", false, 3, "3%", ""},
      {"stalled", 1000, "0Byte", "3%", true, 3, "请重新运行下载器下载",
       "错误ID后8位：89abcdef\r\n提示：文件续传失败，请重新运行下载器重新下载"},
      {"merging", 1000, "0Byte", "正在整合安装包", false, 3, "正在整合安装包", ""},
      {"installing", 1000, "0Byte", "正在安装", false, 3, "正在安装", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Text package = Text("包-") + c.name + ".bin";
    controls().SetVisible("窗口EX2", false);
    controls().SetText("编辑框EX2", "");
    StartSlowDownload(package);
    // Running, as the abort must stop it, but not due within the test: a
    // progress tick would rewrite the progress line.
    controls().SetPeriod("时钟1", 600000);
    const Text line = controls().Text("标签EX6");
    controls().SetText("标签EX6", line.substr(0, line.find(" 速度：")) + " 速度：" + c.speed);
    controls().SetText("标签EX10", c.status);
    State().freeSpaceMb = c.freeMb;

    OnDownloadWatchdogTimer();
    EXPECT_EQ(controls().Period("时钟2"), 0);
    EXPECT_EQ(controls().Page("选择夹EX1"), c.page);
    EXPECT_EQ(controls().Text("标签EX10"), c.status10After);
    EXPECT_EQ(controls().Visible("窗口EX2"), c.aborts);
    EXPECT_EQ(controls().Period("时钟1"), c.aborts ? 0 : 600000);
    EXPECT_EQ(EngineKnowsTask(), !c.aborts);
    if (c.aborts) {
      EXPECT_EQ(controls().Text("编辑框EX2"), c.errorText);
      EXPECT_TRUE(controls().Visible("编辑框EX2"));
      EXPECT_TRUE(controls().Visible("按钮EX1"));
      EXPECT_FALSE(controls().Visible("信息框_内容"));
      EXPECT_FALSE(fs::exists(DownloadedFile(package)));
      EXPECT_FALSE(fs::exists(DownloadedFile(package) + ".aria2"));
    } else {
      EXPECT_TRUE(fs::exists(DownloadedFile(package)));
    }
    EXPECT_TRUE(env.shellOpen.opened.empty());
  }
}

// Nothing was submitted: after the (shortened) wait the progress line has
// no size, the download counts as failed and the operator's page opens.
// Short ids are shown whole. A partial download from an earlier run stays.
TEST_F(WatchdogTest, NoSizeAfterTheWaitReportsAFailedDownload) {
  State().serviceName = "不存在的盘";
  State().shareLink = "abc/12345";
  State().documentId = "short";
  PlacePackage("游戏包.7z", "part");
  test::WriteFile(DownloadedFile("游戏包.7z") + ".aria2", "control");
  OpenLocationPage();
  Click(u"按钮EX2");
  controls().SetPeriod("时钟2", 1500);

  ASSERT_TRUE(WaitFor([] { return controls().Period("时钟2") == 0; }, 10000));
  EXPECT_EQ(controls().Text("标签EX6"), "0Byte/0Byte 剩余：0:0:0 速度：0Byte");
  EXPECT_EQ(controls().Text("标签EX10"), "下载失败请重试或官网下载");
  EXPECT_EQ(controls().Text("编辑框EX2"), "错误ID后8位：short\r\n地址ID后10位：abc/12345\r\n提示：请联系管理员");
  EXPECT_EQ(env.shellOpen.opened, std::vector<std::string>{State().officialSiteUrl});
  EXPECT_TRUE(controls().Visible("窗口EX2"));
  EXPECT_TRUE(controls().Visible("编辑框EX2"));
  EXPECT_FALSE(controls().Visible("信息框_内容"));
  EXPECT_EQ(controls().Period("时钟1"), 0);
  EXPECT_EQ(controls().Page("选择夹EX1"), 3);
  EXPECT_EQ(test::ReadFile(DownloadedFile("游戏包.7z")), "part");
  EXPECT_TRUE(fs::exists(DownloadedFile("游戏包.7z") + ".aria2"));
}

using LostShareTest = test::DownloadWindowTest;

// The share stops answering in the middle of the download and comes back
// later on the same port. While it is gone the engine neither spins nor
// hammers it, and the partial package stays; once it answers again the
// download finishes by itself, byte for byte, with no click.
TEST_F(LostShareTest, EngineRestsWhileTheShareIsGoneAndTheDownloadFinishesOnceItAnswers) {
  std::mt19937 generator(11);
  std::string content(24 * 1048576, '\0');
  for (char& c : content) c = static_cast<char>(generator());
  StartEngine();
  const pid_t engine = test::ProcessesRunning(env.AppData() + "datatemp/aria2c").at(0);
  RangeFileServer server("pkg.bin", content);
  server.SetRate(512 * 1024);
  State().serviceName = "直连";
  State().shareLink = server.Url("/pkg.bin");
  State().packageFileName = "游戏包.bin";
  const std::string package = DownloadedFile("游戏包.bin");
  OpenLocationPage();
  controls().SetChecked("是否自动安装", false);
  Click(u"按钮EX2");
  controls().SetPeriod("时钟2", 0);  // the watchdog's checks have tests of their own
  ASSERT_TRUE(WaitFor([&] { std::error_code e; return fs::file_size(package, e) >= 1048576 && !e; }, 30000));

  // The engine's processor time over a few seconds, as a share of one core,
  // while the window's timers run.
  constexpr int kPhaseMs = 8000;
  auto engineLoad = [&] {
    double before = test::CpuSeconds(engine);
    auto start = std::chrono::steady_clock::now();
    QTest::qWait(kPhaseMs);
    std::chrono::duration<double> spent = std::chrono::steady_clock::now() - start;
    return (test::CpuSeconds(engine) - before) / spent.count();
  };
  server.StopAnswering(RangeFileServer::Outage::kRefuse);
  EXPECT_LT(engineLoad(), 0.2) << "refused";
  server.StopAnswering(RangeFileServer::Outage::kHangUp);
  EXPECT_LT(engineLoad(), 0.2) << "hung up";
  EXPECT_LE(server.HungUpConnections(), 3u * kPhaseMs / 1000);
  EXPECT_TRUE(fs::exists(package));
  EXPECT_TRUE(fs::exists(package + ".aria2"));
  EXPECT_EQ(controls().Page("选择夹EX1"), 3);

  server.SetRate(0);
  server.AnswerAgain();
  ASSERT_TRUE(WaitFor([] { return controls().Visible("窗口EX2"); }, 60000)) << controls().Text("标签EX6");
  EXPECT_EQ(controls().Text("信息框_内容"), "已下载完成请您选择位置进行安装");
  EXPECT_TRUE(test::ReadFile(package) == content);
  EXPECT_FALSE(fs::exists(package + ".aria2"));
  test::KillProcessesRunning(env.AppData() + "datatemp/aria2c");
}

// The engine answers nothing for a few seconds, as while it saves its
// control file on a busy disk (it first flushes the package to the disk):
// the progress tick does not wait for it, and the display follows once the
// engine answers again.
TEST_F(LostShareTest, TheProgressTickDoesNotWaitForAnEngineThatAnswersLate) {
  StartEngine();
  const pid_t engine = test::ProcessesRunning(env.AppData() + "datatemp/aria2c").at(0);
  RangeFileServer server("pkg.bin", std::string(4 * 1048576, 'e'));
  server.SetRate(256 * 1024);
  ASSERT_TRUE(DownloadAQuarterOf4Mb(server.Url("/pkg.bin"), "慢答包.bin"));
  controls().SetPeriod("时钟2", 0);
  controls().SetPeriod("时钟1", 600000);  // running, but its ticks are the test's
  controls().SetText("标签EX6", "");

  constexpr auto kEngineSilent = std::chrono::seconds(5);
  ASSERT_EQ(::kill(engine, SIGSTOP), 0);
  std::thread answerAgain([&] {
    std::this_thread::sleep_for(kEngineSilent);
    ::kill(engine, SIGCONT);
  });
  const auto start = std::chrono::steady_clock::now();
  OnProgressTimer();
  const auto tick = std::chrono::steady_clock::now() - start;
  answerAgain.join();
  EXPECT_LT(tick, kEngineSilent / 2);
  EXPECT_TRUE(WaitFor([] { return controls().Text("标签EX6").find("/4MB ") != std::string::npos; }, 10000))
      << controls().Text("标签EX6");
  test::KillProcessesRunning(env.AppData() + "datatemp/aria2c");
}

// A disk of its own on a folder, which turns read-only on request as a file
// system does after an error; taken away again at the end.
class ReadOnlyDisk {
 public:
  ~ReadOnlyDisk() {
    if (!folder_.empty()) ::umount2(folder_.c_str(), MNT_DETACH);
  }
  bool Mount(const std::string& folder) {
    if (::mount("tmpfs", folder.c_str(), "tmpfs", MS_NOSUID | MS_NODEV | MS_NOEXEC, "size=32m,mode=0700") != 0) {
      return false;
    }
    folder_ = folder;
    return true;
  }
  // Refused while a program holds a file on it open for writing.
  bool MakeReadOnly() {
    return ::mount(nullptr, folder_.c_str(), nullptr, MS_REMOUNT | MS_RDONLY | MS_NOSUID | MS_NODEV | MS_NOEXEC,
                   nullptr) == 0;
  }

 private:
  std::string folder_;
};

// A share that fails in the middle of a 4 MiB download, in each way a share
// or network goes for a while: the window keeps what had arrived (size,
// percentage, speed 0) after the engine's task has failed and been submitted
// again, the watchdog takes the wait for no failure, the partial package and
// its control file stay and the engine rests; once the share answers, the
// download finishes by itself with the share's current file, byte for byte.
class OutageTest : public test::DownloadWindowTest {
 protected:
  struct Outage {
    const char* name;
    RangeFileServer::Outage how;
    bool replacesFile = false;  // the share comes back with a file of another size
    std::function<void(bool)> setNameUp;  // the share's name resolves or not, with `how`
  };

  void SetUp() override {
    test::DownloadWindowTest::SetUp();
    StartEngine();
    engine_ = test::ProcessesRunning(env.AppData() + "datatemp/aria2c").at(0);
  }
  void TearDown() override {
    test::KillProcessesRunning(env.AppData() + "datatemp/aria2c");
    test::DownloadWindowTest::TearDown();
  }

  // Starts the download of the 4 MiB file at `shareLink` under a package
  // name of its own and waits for a quarter of it; returns the package's
  // path, or an empty text after a failure.
  std::string DownloadAQuarter(const std::string& shareLink) {
    const std::string package = "包" + std::to_string(packages_++) + ".bin";
    ::testing::AssertionResult quarter = DownloadAQuarterOf4Mb(shareLink, package);
    if (!quarter) {
      ADD_FAILURE() << "before the outage: " << quarter.message();
      return "";
    }
    return DownloadedFile(package);
  }

  // The window shows at least `percent` of 4 MiB at a standstill, in the
  // progress line, the bar and the caption, and in the status line the
  // percentage, or the words that the download stopped.
  enum class Status { kPercent, kStopped };
  static void ExpectProgressKept(int percent, Status status = Status::kPercent) {
    const int shown = controls().Position("进度条EX1");
    EXPECT_GE(shown, percent);
    EXPECT_NE(controls().Text("标签EX6").find("/4MB 剩余：0:0:0 速度：0Byte"), std::string::npos)
        << controls().Text("标签EX6");
    EXPECT_EQ(controls().Text("标签EX6").rfind("0Byte/", 0), std::string::npos) << controls().Text("标签EX6");
    EXPECT_EQ(controls().Text("标签EX10"), status == Status::kStopped ? "下载已停止，请关闭并重新打开下载器继续下载"
                                                                      : std::to_string(shown) + "%");
    EXPECT_EQ(controls().Text(kMainWindowName), "已下载" + std::to_string(shown) + "%");
  }

  // ... and the popup says that the download stopped and how it goes on.
  static void ExpectStoppedWithProgressKept(int percent) {
    ExpectProgressKept(percent, Status::kStopped);
    EXPECT_TRUE(controls().Visible("窗口EX2") && controls().Visible("编辑框EX2") && controls().Visible("按钮EX1"));
    EXPECT_EQ(controls().Text("编辑框EX2"),
              "下载已停止，已下载的部分已保留\r\n提示：请关闭下载器后重新打开，下载将从中断处继续");
  }

  // Downloads from a share on `host` through `outage`; returns the error
  // codes of the engine's failed tasks seen meanwhile.
  std::set<long long> DownloadThrough(const Outage& outage, const std::string& host) {
    std::set<long long> failedCodes;
    std::string content = RandomBytes(4 * 1048576);
    RangeFileServer server("pkg.bin", content);
    server.SetRate(256 * 1024);
    const std::string url = server.Url("/pkg.bin");
    const std::string package = DownloadAQuarter("http://" + host + url.substr(url.find(':', 5)));
    if (package.empty()) return failedCodes;

    server.StopAnswering(outage.how);
    if (outage.setNameUp) outage.setNameUp(false);
    const int percent = controls().Position("进度条EX1");
    const double cpuBefore = test::CpuSeconds(engine_);
    auto start = std::chrono::steady_clock::now();
    // Long enough for a failed task to be submitted again, with a watchdog
    // tick on the way; the engine's task is looked at twice a second.
    for (int i = 0; i < 17; ++i) {
      if (i == 14) OnDownloadWatchdogTimer();
      QTest::qWait(500);
      TaskStatus task;
      task.gid = State().gid;
      QueryAria2TaskStatus(task);
      if (task.statusText == "error") failedCodes.insert(task.errorCode);
    }
    std::chrono::duration<double> spent = std::chrono::steady_clock::now() - start;
    EXPECT_LT((test::CpuSeconds(engine_) - cpuBefore) / spent.count(), 0.2);
    ExpectProgressKept(percent);
    EXPECT_FALSE(controls().Visible("窗口EX2")) << controls().Text("编辑框EX2");
    EXPECT_TRUE(env.shellOpen.opened.empty());
    EXPECT_EQ(controls().Period("时钟1"), 1000);
    EXPECT_TRUE(fs::exists(package));
    EXPECT_TRUE(fs::exists(package + ".aria2"));

    if (outage.replacesFile) {
      content = RandomBytes(3 * 1048576 + 77);
      server.ReplaceContent(content);
    }
    server.SetRate(0);
    if (outage.setNameUp) outage.setNameUp(true);
    server.AnswerAgain();
    EXPECT_TRUE(WaitFor([] { return controls().Visible("窗口EX2"); }, 30000)) << controls().Text("标签EX6");
    EXPECT_EQ(controls().Text("信息框_内容"), "已下载完成请您选择位置进行安装");
    EXPECT_TRUE(test::ReadFile(package) == content);
    EXPECT_FALSE(fs::exists(package + ".aria2"));
    return failedCodes;
  }

  std::string RandomBytes(std::size_t size) {
    std::string bytes(size, '\0');
    for (char& c : bytes) c = static_cast<char>(generator_());
    return bytes;
  }

  pid_t engine_ = 0;
  std::mt19937 generator_{5};
  int packages_ = 0;
};

// The share's file was replaced while the program was closed: the next
// start finds the partial package and its control file made for the old
// length, and the engine refuses to resume them. The download starts over
// with the share's current file instead of failing at 0 % for good.
TEST_F(OutageTest, AShareFileReplacedWhileTheProgramWasClosedIsDownloadedAnew) {
  RangeFileServer server("pkg.bin", RandomBytes(4 * 1048576));
  server.SetRate(256 * 1024);
  State().serviceName = "直连";
  State().shareLink = server.Url("/pkg.bin");
  State().packageFileName = "包.bin";
  const std::string package = DownloadedFile(State().packageFileName);
  OpenLocationPage();
  controls().SetChecked("是否自动安装", false);
  Click(u"按钮EX2");
  ASSERT_TRUE(WaitFor([] { return controls().Position("进度条EX1") >= 25; }, 30000)) << controls().Text("标签EX6");

  // Closed: the timers stop and the engine forgets its task; what it wrote stays.
  controls().SetPeriod("时钟1", 0);
  controls().SetPeriod("时钟2", 0);
  RemoveAria2Task(State().gid);
  ASSERT_TRUE(fs::exists(package + ".aria2"));
  server.StopAnswering(RangeFileServer::Outage::kRefuse);
  const std::string content = RandomBytes(3 * 1048576 + 77);
  server.ReplaceContent(content);
  server.SetRate(0);
  server.AnswerAgain();

  OpenLocationPage();
  Click(u"按钮EX2");
  ASSERT_TRUE(WaitFor([] { return controls().Visible("窗口EX2"); }, 30000)) << controls().Text("标签EX6");
  EXPECT_EQ(controls().Text("信息框_内容"), "已下载完成请您选择位置进行安装");
  EXPECT_TRUE(test::ReadFile(package) == content);
  EXPECT_FALSE(fs::exists(package + ".aria2"));
}

TEST_F(OutageTest, TheDownloadWaitsForTheShareAndFinishesByItself) {
  const Outage outages[] = {
      {"gateway time-out", RangeFileServer::Outage::kGatewayTimeout, false, nullptr},
      {"too many requests", RangeFileServer::Outage::kTooManyRequests, false, nullptr},
      {"server error", RangeFileServer::Outage::kServerError, false, nullptr},
      {"request time-out", RangeFileServer::Outage::kRequestTimeout, false, nullptr},
      {"refused", RangeFileServer::Outage::kRefuse, false, nullptr},
      {"hung up", RangeFileServer::Outage::kHangUp, false, nullptr},
      {"file replaced", RangeFileServer::Outage::kRefuse, true, nullptr},
  };
  for (const Outage& outage : outages) {
    SCOPED_TRACE(outage.name);
    DownloadThrough(outage, "127.0.0.1");
  }
}

// The network goes: the share's name stops resolving and its port refuses.
// The engine looks the name up again after the refused connections and
// fails its tasks for the name; once both come back the download finishes.
TEST_F(OutageTest, TheDownloadWaitsForTheNetworkAndFinishesByItself) {
  constexpr char kShareName[] = "share.zorvek.test";
  test::FakeDnsServer dns(kShareName, "127.0.0.1");
  if (!dns.Listening()) GTEST_SKIP() << dns.BindError();
  const Outage outage{"network", RangeFileServer::Outage::kRefuse, false, [&](bool up) { dns.SetNameUp(up); }};
  const std::set<long long> failedCodes = DownloadThrough(outage, kShareName);
  EXPECT_GT(dns.FailedLookups(), 0u);
  EXPECT_TRUE(failedCodes.count(19)) << "the failed tasks' codes: " << ::testing::PrintToString(failedCodes);
}

// The share is gone, and the progress tick's answer that submits the task
// again waits for the window while the watchdog asks the engine about the
// failed task on the window's thread. The window follows the new task all
// the same: once the share answers, the download finishes by itself instead
// of the ticks asking about the removed task until the window says that the
// download stopped.
TEST_F(OutageTest, AnAnswerThatSubmitsTheTaskAgainDuringTheWatchdogsQueryLeavesTheNewTaskFollowed) {
  auto engineStatusOf = [](const Text& gid) {
    TaskStatus task;
    task.gid = gid;
    QueryAria2TaskStatus(task);
    return task.statusText;
  };
  platform::InstallWindowMessagePump();  // as the program's start does
  const std::string content = RandomBytes(4 * 1048576);
  RangeFileServer server("pkg.bin", content);
  server.SetRate(256 * 1024);
  const std::string package = DownloadAQuarter(server.Url("/pkg.bin"));
  ASSERT_FALSE(package.empty());
  controls().SetPeriod("时钟2", 0);  // the test runs the watchdog
  server.StopAnswering(RangeFileServer::Outage::kRefuse);
  ASSERT_TRUE(WaitFor([] { return State().downloadRetry.pending; }, 30000)) << controls().Text("标签EX6");
  // Running, but the ticks are the test's from here; the last one's answer
  // is let run first.
  controls().SetPeriod("时钟1", 600000);
  WaitForTaskStatusQuery();
  QCoreApplication::processEvents();
  ASSERT_TRUE(WaitFor([&] { return engineStatusOf(State().gid) == "error"; }, 30000));
  const Text failed = State().gid;
  State().downloadRetry.ticksWaited = 4;  // the pause is five ticks: the next answer submits again

  OnProgressTimer();
  WaitForTaskStatusQuery();  // its answer is posted to the window
  OnDownloadWatchdogTimer();
  EXPECT_TRUE(WaitFor([&] { return State().gid != failed; }, 10000)) << "the window follows the removed task";
  EXPECT_FALSE(engineStatusOf(State().gid).empty()) << "the engine does not know the task the window follows";

  server.SetRate(0);
  server.AnswerAgain();
  controls().SetPeriod("时钟1", 1000);
  EXPECT_TRUE(WaitFor([] { return controls().Visible("窗口EX2"); }, 30000)) << controls().Text("标签EX6");
  EXPECT_EQ(controls().Text("信息框_内容"), "已下载完成请您选择位置进行安装") << controls().Text("标签EX10");
  EXPECT_TRUE(test::ReadFile(package) == content);
}

// An outage that no new try mends ends the download once: the task is not
// submitted again, and the display stops.
TEST_F(OutageTest, AFailureThatNoNewTryMendsEndsTheDownloadOnce) {
  RangeFileServer server("pkg.bin", "x");
  State().serviceName = "直连";
  State().shareLink = server.Url("/gone.bin");  // answered 404
  State().packageFileName = "gone.bin";
  OpenLocationPage();
  Click(u"按钮EX2");
  controls().SetPeriod("时钟2", 0);
  ASSERT_TRUE(WaitFor([] { return controls().Period("时钟1") == 0; }, 15000));
  QTest::qWait(1500);
  EXPECT_EQ(server.Requests().size(), 1u);
}

// A download that ends for good once bytes have arrived: the share refuses
// the file (403, 401, 404) or swaps its certificate for one that nobody
// trusts, and the task submitted after a wait fails at its first answer; the
// share answers without ranges after a pause; the download's disk turns
// read-only during a pause; or the engine itself ends. The window keeps what
// is on disk instead of falling to zero and, within a few seconds, says that
// the download stopped and that the next start goes on; the watchdog takes
// it neither for a download of no size nor for a broken resume: nothing is
// deleted, no page opens, and the next start resumes the package.
TEST_F(OutageTest, ADownloadThatEndsForGoodSaysSoAndKeepsShowingWhatArrived) {
  // The engine trusts the test's certificates until the share swaps them.
  const std::string exe = env.AppData() + "datatemp/aria2c";
  test::KillProcessesRunning(exe);
  std::ofstream(env.AppData() + "datatemp/aria2.conf", std::ios::app)
      << "\nca-certificate=" << test::TrustedTestAuthority().PemFile() << "\n";
  EngineLaunchOptions options;
  options.exePath = exe;
  test::UseFreeEnginePorts(options);
  ASSERT_EQ(StartAria2Engine(options), 1);

  enum class Way { kShareRefuses, kCertificateSwapped, kWithoutRanges, kReadOnlyDisk, kEngineEnds };
  struct End {
    const char* name;
    Way way;
    RangeFileServer::Outage outage = RangeFileServer::Outage::kRefuse;
  };
  const End ends[] = {
      {"403 after a wait", Way::kShareRefuses, RangeFileServer::Outage::kForbidden},
      {"401 after a wait", Way::kShareRefuses, RangeFileServer::Outage::kUnauthorized},
      {"404 after a wait", Way::kShareRefuses, RangeFileServer::Outage::kNotFound},
      {"certificate swapped", Way::kCertificateSwapped},
      {"no ranges after a wait", Way::kWithoutRanges},
      {"read-only disk", Way::kReadOnlyDisk},
      {"engine ended", Way::kEngineEnds},  // last: no engine after it
  };
  for (const End& end : ends) {
    SCOPED_TRACE(end.name);
    ReadOnlyDisk disk;
    // A disk of the test's own needs root; without it the other ways still run.
    if (end.way == Way::kReadOnlyDisk && (geteuid() != 0 || !disk.Mount(Downloads()))) continue;
    RangeFileServer server("pkg.bin", RandomBytes(4 * 1048576));
    server.SetRate(256 * 1024);
    const std::string plain = server.Url("");
    test::TlsFront front(std::stoi(plain.substr(plain.rfind(':') + 1)), test::TrustedTestAuthority());
    const std::string package =
        DownloadAQuarter(end.way == Way::kCertificateSwapped ? front.Url("/pkg.bin") : server.Url("/pkg.bin"));
    if (package.empty()) continue;
    const int percent = controls().Position("进度条EX1");
    switch (end.way) {
      case Way::kEngineEnds:
        test::KillProcessesRunning(exe);
        break;
      case Way::kShareRefuses:
        server.StopAnswering(end.outage);
        break;
      case Way::kCertificateSwapped:
        front.UseAuthority(test::UnknownTestAuthority());
        break;
      case Way::kWithoutRanges:
      case Way::kReadOnlyDisk:
        server.StopAnswering(RangeFileServer::Outage::kRefuse);
        ASSERT_TRUE(WaitFor([] { return State().downloadRetry.pending; }, 30000)) << controls().Text("标签EX6");
        // The engine lets go of the package once its task has failed.
        if (end.way == Way::kReadOnlyDisk) {
          ASSERT_TRUE(WaitFor([&] { return disk.MakeReadOnly(); }, 4000));
        }
        end.way == Way::kWithoutRanges ? server.AnswerWithoutRanges() : server.AnswerAgain();
        break;
    }
    EXPECT_TRUE(WaitFor([] { return controls().Period("时钟1") == 0; }, 60000)) << controls().Text("标签EX6");
    ExpectStoppedWithProgressKept(percent);
    if (end.way == Way::kShareRefuses) {
      EXPECT_GE(server.Requests().size(), 3u);
    }

    OnDownloadWatchdogTimer();
    ExpectStoppedWithProgressKept(percent);
    EXPECT_TRUE(env.shellOpen.opened.empty());
    EXPECT_EQ(controls().Page("选择夹EX1"), 3);
    EXPECT_TRUE(fs::exists(package));
    EXPECT_TRUE(fs::exists(package + ".aria2"));
    controls().SetPeriod("时钟1", 0);
    controls().SetVisible("窗口EX2", false);
  }
}

using ExtractDialogTimerTest = test::DownloadWindowTest;

TEST_F(ExtractDialogTimerTest, RestylesOnlyTheArchiverDialogAndStopsOnceOneShows) {
  struct Case {
    const char16_t* title;  // nullptr: no window
    const char* className;
    bool stops;
    const char16_t* titleAfter;
    QSize sizeAfter;
  };
  const Case cases[] = {
      {nullptr, "", false, nullptr, {}},
      {u"Extracting", platform::kDialogWindowClass, true, u"正在安装请勿关闭！", {320, 150}},
      // Holds the title but is no dialog of that class and title: left alone.
      {u"Extracting files", platform::kDialogWindowClass, true, u"Extracting files", {500, 300}},
      {u"Extracting", "QDialog", true, u"Extracting", {500, 300}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title == nullptr ? "none" : QString::fromUtf16(c.title).toStdString());
    std::unique_ptr<QDialog> dialog;
    QPoint place;
    if (c.title != nullptr) {
      dialog = std::make_unique<QDialog>();
      dialog->setWindowTitle(QString::fromUtf16(c.title));
      dialog->setProperty(platform::kWindowClassProperty, QString::fromLatin1(c.className));
      dialog->show();
      dialog->resize(500 - (dialog->frameGeometry().width() - dialog->width()),
                     300 - (dialog->frameGeometry().height() - dialog->height()));
      place = dialog->frameGeometry().topLeft();
    }
    controls().SetPeriod("时钟3", 1);
    // A timer that stops does so at its first ticks; one that goes on is
    // watched for a while.
    WaitFor([] { return controls().Period("时钟3") == 0; }, c.stops ? 20000 : 300);
    EXPECT_EQ(controls().Period("时钟3") == 0, c.stops);
    if (dialog) {
      EXPECT_EQ(dialog->windowTitle(), QString::fromUtf16(c.titleAfter));
      EXPECT_EQ(dialog->frameGeometry().size(), c.sizeAfter);
      EXPECT_EQ(dialog->frameGeometry().topLeft(), place);
    }
    controls().SetPeriod("时钟3", 0);
  }
}

}  // namespace
}  // namespace zorvek
