// The real aria2c, unpacked from the program's own archive into a temporary
// working folder, against local servers only.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>
#include <sys/wait.h>

#include <filesystem>
#include <memory>
#include <random>
#include <regex>
#include <thread>

#include "core/byte_size.h"
#include "core/code_page.h"
#include "engine/add_uri_request.h"
#include "engine/control_file_copy.h"
#include "engine/engine_command_line.h"
#include "engine/engine_endpoint.h"
#include "engine/engine_launch.h"
#include "engine/engine_process.h"
#include "engine/engine_requests.h"
#include "engine/public_ip.h"
#include "engine/rpc_secret.h"
#include "engine/task_status.h"
#include "engine_harness.h"
#include "partial_download.h"
#include "platform/process.h"
#include "state/program_state.h"
#include "support/child_wait.h"
#include "support/fake_web_server.h"
#include "support/idle_listener.h"
#include "support/range_file_server.h"

namespace zorvek {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using test::RangeFileServer;

std::string RandomContent(std::size_t size) {
  std::mt19937 generator(42);
  std::string content(size, '\0');
  for (char& c : content) c = static_cast<char>(generator());
  return content;
}

class RealEngine : public ::testing::Test {
 protected:
  void SetUp() override {
    SetPublicIpPageUrl("");  // never leave this machine
    exe_ = test::UnpackEngine(folder_.Path());
    options_.exePath = exe_;
    test::UseFreeEnginePorts(options_);
  }
  void TearDown() override { test::KillProcessesRunning(exe_); }

  pid_t EnginePid() const {
    std::vector<pid_t> pids = test::ProcessesRunning(exe_);
    return pids.size() == 1 ? pids[0] : 0;
  }

  // Polls the task until its status word is `word` (or time runs out).
  TaskStatus WaitForStatus(const Text& gid, const Text& word, std::chrono::seconds timeout = 30s) {
    TaskStatus status;
    auto deadline = std::chrono::steady_clock::now() + timeout;
    do {
      status = TaskStatus{};
      status.gid = gid;
      QueryAria2TaskStatus(status);
      if (status.statusText == word) break;
      std::this_thread::sleep_for(100ms);
    } while (std::chrono::steady_clock::now() < deadline);
    return status;
  }

  Text Submit(const Text& url, const Text& out) {
    AddUriRequest request;
    request.uri = url;
    request.out = out;
    request.dir = downloads_;
    request.fileAllocation = "trunc";
    return PostAria2AddUri(request);
  }

  test::TempFolder folder_;
  std::string exe_;
  std::string downloads_ = folder_.Path() + "下载 目录/";
  EngineLaunchOptions options_;
};

TEST_F(RealEngine, StartsListensOnLoopbackOnlyAndEndsAfterShutdown) {
  ASSERT_EQ(StartAria2Engine(options_), 1);
  EXPECT_EQ(State().rpcPort, options_.rpcPort);
  pid_t pid = EnginePid();
  ASSERT_NE(pid, 0);
  std::vector<std::string> listening = test::ListeningAddresses(pid);
  EXPECT_FALSE(listening.empty());
  for (const std::string& address : listening) EXPECT_TRUE(address == "127.0.0.1" || address == "::1") << address;

  ShutdownAria2Engine();
  EXPECT_TRUE(test::WaitForEnd(pid, 15s));
}

// A plain listener on 127.0.0.1:`port` that takes no connection; -1 when the
// port could not be had within a few seconds.
int ListenOnLoopback(const std::string& port) {
  auto deadline = std::chrono::steady_clock::now() + 5s;
  do {
    int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    int reuse = 1;
    setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &reuse, sizeof reuse);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<std::uint16_t>(std::stoi(port)));
    if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 && listen(fd, 16) == 0) return fd;
    close(fd);
    std::this_thread::sleep_for(50ms);
  } while (std::chrono::steady_clock::now() < deadline);
  return -1;
}

bool ConnectionArrived(int listener) {
  int connection = accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
  if (connection >= 0) close(connection);
  return connection >= 0;
}

// Requests go only to a listener that the engine child holds: not to
// another program on the port that the requests name while the engine
// runs, nor to one that takes the engine's port after the engine ended;
// the end then asks no one to shut down.
TEST_F(RealEngine, NoRequestReachesAListenerThatIsNotTheEngines) {
  ASSERT_EQ(StartAria2Engine(options_), 1);
  test::FakeWebServer other;
  State().rpcPort = std::to_string(other.Port());
  TaskStatus status;
  status.gid = "0123456789abcdef";
  QueryAria2TaskStatus(status);
  EXPECT_TRUE(other.Requests().empty());
  State().rpcPort = options_.rpcPort;
  ASSERT_TRUE(WaitForEngineVersion(5000));

  pid_t pid = EnginePid();
  ASSERT_NE(pid, 0);
  ASSERT_EQ(kill(pid, SIGKILL), 0);
  ASSERT_TRUE(test::WaitForEnd(pid, 5s));
  int taker = ListenOnLoopback(options_.rpcPort);
  ASSERT_GE(taker, 0);
  QueryAria2TaskStatus(status);
  RemoveAria2Task(status.gid);
  EndAria2Engine();
  EXPECT_FALSE(ConnectionArrived(taker));
  close(taker);
}

// The program's end waits for the engine and reaps it, so a program
// started right after finds the port free and its own engine answers.
TEST_F(RealEngine, EndWaitsForTheEngineSoTheNextStartOnTheSamePortAnswers) {
  ASSERT_EQ(StartAria2Engine(options_), 1);
  pid_t first = EnginePid();
  ASSERT_NE(first, 0);

  EndAria2Engine();
  EXPECT_TRUE(test::ProcessesRunning(exe_).empty());
  EXPECT_TRUE(test::ZombieChildren().empty());

  ASSERT_EQ(StartAria2Engine(options_), 1);
  EXPECT_NE(EnginePid(), first);
  EndAria2Engine();
  EXPECT_TRUE(test::ProcessesRunning(exe_).empty());
  EXPECT_TRUE(test::ZombieChildren().empty());
}

// An engine still ending holds the port for seconds: the launch waits for
// it. One that keeps running (another program's) still means failure.
TEST_F(RealEngine, LaunchWaitsForTheRpcPortOfAnEngineThatIsEnding) {
  ASSERT_EQ(StartAria2Engine(options_), 1);
  pid_t ending = EnginePid();
  ShutdownAria2Engine();
  ASSERT_EQ(StartAria2Engine(options_), 1);
  // The port is free before the old engine has quite ended.
  EXPECT_TRUE(test::WaitForEnd(ending, 15s));
  std::vector<pid_t> running = test::ProcessesRunning(exe_);
  ASSERT_EQ(running.size(), 1u);
  EXPECT_NE(running[0], ending);
}

TEST_F(RealEngine, AnRpcPortThatStaysHeldFailsTheLaunch) {
  ASSERT_EQ(StartAria2Engine(options_), 1);
  pid_t running = EnginePid();
  EXPECT_EQ(StartAria2Engine(options_), 0);
  // The engine started anyway cannot listen and ends by itself; the one
  // running is left alone.
  EXPECT_TRUE(test::WaitForProcessesRunning(exe_, {running}, 15s))
      << ::testing::PrintToString(test::ProcessesRunning(exe_));
}

// Another program listening on [::] at the engine's port for IPv6 alone
// takes no connection to 127.0.0.1: the engine beside it is spoken to as
// usual and that program hears nothing. An engine that replaces a killed
// one on the same port is judged by its own sockets, not the old one's.
TEST_F(RealEngine, AListenerThatTakesIpv6AloneOnThePortLeavesTheEngineReachable) {
  test::IdleListener v6only("::", std::stoi(options_.rpcPort), true);
  ASSERT_TRUE(v6only.Listening());
  RangeFileServer server("pkg.bin", RandomContent(65536));
  ASSERT_EQ(StartAria2Engine(options_), 1);
  Text gid = Submit(server.Url("/pkg.bin"), "pkg.bin");
  ASSERT_FALSE(gid.empty());
  EXPECT_EQ(WaitForStatus(gid, "完成").statusText, "完成");

  pid_t first = EnginePid();
  ASSERT_NE(first, 0);
  ASSERT_EQ(kill(first, SIGKILL), 0);
  ASSERT_TRUE(test::WaitForEnd(first, 5s));
  ASSERT_EQ(StartAria2Engine(options_), 1);
  EXPECT_NE(EnginePid(), first);
  gid = Submit(server.Url("/pkg.bin"), "again.bin");
  ASSERT_FALSE(gid.empty());
  EXPECT_EQ(WaitForStatus(gid, "完成").statusText, "完成");
  EXPECT_FALSE(v6only.ConnectionArrived());
}

// Files whose content holds `text`: every file under `folder`, and the files
// directly in the temporary folder that changed since `since`.
std::vector<std::string> FilesHolding(const std::string& text, const fs::path& folder, fs::file_time_type since) {
  std::vector<std::string> found;
  auto look = [&](const fs::directory_entry& entry) {
    std::error_code error;
    if (entry.is_regular_file(error) && test::ReadFile(entry.path()).find(text) != std::string::npos)
      found.push_back(entry.path().string());
  };
  for (const auto& entry : fs::recursive_directory_iterator(folder)) look(entry);
  std::error_code error;
  for (const auto& entry : fs::directory_iterator(fs::temp_directory_path(), error)) {
    std::error_code stale;
    if (entry.is_regular_file(stale) && entry.last_write_time(stale) >= since) look(entry);
  }
  return found;
}

// Another local user reads every process's command line (the engine hides
// the secret in its own only once it runs) and the shared temporary folder:
// the secret that drives the engine stands in neither, nor anywhere on the
// disk while the engine runs or after it ended.
TEST_F(RealEngine, TheRpcSecretStandsNeitherOnTheCommandLineNorOnTheDisk) {
  // A stand-in notes the command line that it is given and becomes the engine.
  const std::string engine = folder_.Path() + "engine";
  test::TempFolder noted;
  const std::string commandLine = noted.Path() + "command line";
  fs::rename(exe_, engine);
  test::WriteFile(exe_, "#!/bin/sh\nprintf '%s\\n' \"$@\" > '" + commandLine + "'\nexec '" + engine + "' \"$@\"\n");
  fs::permissions(exe_, fs::perms::owner_all);
  const auto since = fs::file_time_type::clock::now() - 2s;

  ASSERT_EQ(StartAria2Engine(options_), 1);  // it answered a request with the secret
  const Text secret = CurrentRpcSecret();
  EXPECT_NE(test::ReadFile(commandLine).find("--enable-rpc=true"), std::string::npos);
  EXPECT_EQ(test::ReadFile(commandLine).find(secret), std::string::npos);
  EXPECT_EQ(FilesHolding(secret, folder_.path(), since), std::vector<std::string>{});
  // The shipped file's options hold (its 16 connections, not the engine's 1).
  Text options = EngineReplyText(SendEngineRequest("{\"jsonrpc\":\"2.0\",\"method\":\"aria2.getGlobalOption\",\"params\":[" +
                                                   EngineTokenParameter() + "],\"id\":1}"));
  EXPECT_NE(options.find("\"max-connection-per-server\":\"16\""), Text::npos) << options;
  // The secret is in force: a request without it is refused.
  Text refused = EngineReplyText(SendEngineRequest("{\"jsonrpc\":\"2.0\",\"method\":\"aria2.getVersion\",\"id\":1}"));
  EXPECT_NE(refused.find("Unauthorized"), Text::npos) << refused;

  std::vector<pid_t> running = test::ProcessesRunning(engine);
  EndAria2Engine();
  for (pid_t pid : running) EXPECT_TRUE(test::WaitForEnd(pid, 15s));
  EXPECT_EQ(FilesHolding(secret, folder_.path(), since), std::vector<std::string>{});
}

TEST_F(RealEngine, WrongSecretOrNoListeningEngineGivesZero) {
  EngineLaunchOptions wrongSecret = options_;
  wrongSecret.rpcSecret = "not-the-launch-secret";
  EXPECT_EQ(StartAria2Engine(wrongSecret), 0);
  test::KillProcessesRunning(exe_);

  // An "engine" that starts and ends at once never listens.
  fs::copy_file("/bin/true", exe_, fs::copy_options::overwrite_existing);
  EXPECT_EQ(StartAria2Engine(options_), 0);
  EngineLaunchOptions missing = options_;
  missing.exePath = folder_.Path() + "none/aria2c";
  EXPECT_EQ(StartAria2Engine(missing), 0);
}

TEST_F(RealEngine, EndsWhenTheOwningProcessEnds) {
  platform::SpawnRequest sleeper;
  sleeper.argv = {"/bin/sleep", "60"};
  pid_t owner = platform::SpawnProcess(sleeper);
  ASSERT_NE(owner, 0);
  ApplyEngineLaunchDefaults(options_);
  ASSERT_NE(SpawnAria2Engine(options_, "", std::to_string(owner)), 0);
  State().rpcPort = options_.rpcPort;
  ASSERT_TRUE(WaitForEngineVersion(5000));
  pid_t engine = EnginePid();
  ASSERT_NE(engine, 0);

  kill(owner, SIGKILL);
  ASSERT_TRUE(test::WaitForEnd(owner, 5s));
  EXPECT_TRUE(test::WaitForEnd(engine, 15s));
}

TEST_F(RealEngine, DownloadsToCompleteWithHeaderLinesAndStatusTexts) {
  const std::string content = RandomContent(3 * 1048576);
  RangeFileServer server("pkg.bin", content);
  ASSERT_EQ(StartAria2Engine(options_), 1);
  AddUriRequest request;
  request.uri = server.Url("/pkg.bin");
  request.out = "安装包.bin";
  request.dir = downloads_;
  request.header = "X-One: 1\r\nX-Two: 2";
  request.fileAllocation = "trunc";
  Text gid = PostAria2AddUri(request);
  ASSERT_FALSE(gid.empty());

  TaskStatus status = WaitForStatus(gid, "完成");
  EXPECT_EQ(status.statusText, "完成");
  EXPECT_EQ(status.percentText, "100");
  EXPECT_EQ(status.totalLength, std::to_string(content.size()));
  EXPECT_EQ(status.completedText, "3MB");
  EXPECT_EQ(status.fileName, TextToUtf16Bytes("安装包.bin"));
  std::string saved = test::ReadFile(ConvertGbkTextToUtf8(downloads_ + "安装包.bin"));
  EXPECT_TRUE(saved == content);
  EXPECT_FALSE(fs::exists(ConvertGbkTextToUtf8(downloads_ + "安装包.bin.aria2")));
  ASSERT_FALSE(server.Requests().empty());
  bool sawBothLines = false;
  for (const auto& seen : server.Requests()) {
    bool one = false, two = false;
    for (const auto& [name, value] : seen.headers) {
      one = one || (name == "X-One" && value == "1");
      two = two || (name == "X-Two" && value == "2");
    }
    sawBothLines = sawBothLines || (one && two);
  }
  EXPECT_TRUE(sawBothLines);
}

// Pieces 1 to 3 written, piece 0 a hole, and a control file that records
// pieces 0 to 2, put back from the copy or standing without one: the engine
// fetches piece 0 again, and the package ends as the share's file.
TEST_F(RealEngine, APieceThatAPutBackControlFileRecordsButThePackageLacksIsFetchedAgain) {
  constexpr std::uint64_t kMiB = 1048576;
  const std::string content = RandomContent(4 * kMiB);
  RangeFileServer server("pkg.bin", content);
  const Text package = downloads_ + "pkg.bin";
  const Text control = package + ".aria2";
  const Text copy = folder_.Path() + "copy";
  const std::string file = ConvertGbkTextToUtf8(package);
  auto pieces = [&content](std::uint64_t first, std::uint64_t last) {
    std::vector<std::pair<std::uintmax_t, std::string>> parts;
    for (std::uint64_t i = first; i <= last; ++i) parts.emplace_back(i * kMiB, content.substr(i * kMiB, kMiB));
    return parts;
  };
  const std::string recordsPieces0To2 = test::MakeControlFile(kMiB, 4 * kMiB, "\xE0");
  for (bool fromCopy : {true, false}) {
    SCOPED_TRACE(fromCopy ? "put back from the copy" : "without a copy");
    fs::create_directories(ConvertGbkTextToUtf8(downloads_));
    test::WriteFile(ConvertGbkTextToUtf8(control), recordsPieces0To2);
    if (fromCopy) {
      // The copy was made while the package held pieces 0 to 2; the disk
      // filled and the engine's own control file was lost.
      test::WriteSparseFile(file, 4 * kMiB, pieces(0, 2));
      ASSERT_EQ(KeepControlFileCopy(control, package, copy), ControlFileFound::kMatchingPackage);
      test::WriteFile(ConvertGbkTextToUtf8(control), "");
    } else {
      fs::remove(copy);
    }
    test::WriteSparseFile(file, 4 * kMiB, pieces(1, 3));
    ASSERT_TRUE(RestoreControlFileCopy(control, copy));

    ASSERT_EQ(StartAria2Engine(options_), 1);
    Text gid = Submit(server.Url("/pkg.bin"), "pkg.bin");
    ASSERT_FALSE(gid.empty());
    EXPECT_EQ(WaitForStatus(gid, "完成").statusText, "完成");
    EXPECT_TRUE(test::ReadFile(file) == content);
    EndAria2Engine();
  }
}

TEST_F(RealEngine, MissingFileGivesErrorStatusAndRemovalForgetsTheTask) {
  RangeFileServer server("pkg.bin", "x");
  ASSERT_EQ(StartAria2Engine(options_), 1);
  Text gid = Submit(server.Url("/missing.bin"), "missing.bin");
  ASSERT_FALSE(gid.empty());
  TaskStatus status = WaitForStatus(gid, "error");
  EXPECT_EQ(status.statusText, "error");
  EXPECT_EQ(status.errorText, "找不到资源");

  RemoveAria2Task(gid);
  status = TaskStatus{};
  status.gid = gid;
  QueryAria2TaskStatus(status);
  EXPECT_EQ(status.statusText, "");
}

TEST_F(RealEngine, ResumesAPartialFileAfterTheEngineIsStopped) {
  const std::string content = RandomContent(4 * 1048576);
  RangeFileServer server("big.bin", content);
  server.SetRate(256 * 1024);
  ASSERT_EQ(StartAria2Engine(options_), 1);
  Text gid = Submit(server.Url("/big.bin"), "big.bin");
  ASSERT_FALSE(gid.empty());
  TaskStatus status = WaitForStatus(gid, "下载");
  auto deadline = std::chrono::steady_clock::now() + 20s;
  while (status.completedText == "0Byte" && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(100ms);
    QueryAria2TaskStatus(status);
  }
  ASSERT_NE(status.completedText, "0Byte");
  // Killed as the system ends it: the engine records its progress in the
  // control file on the way out.
  pid_t engine = EnginePid();
  ASSERT_NE(engine, 0);
  kill(engine, SIGTERM);
  ASSERT_TRUE(test::WaitForEnd(engine, 15s));
  const std::string file = ConvertGbkTextToUtf8(downloads_ + "big.bin");
  ASSERT_TRUE(fs::exists(file));
  ASSERT_TRUE(fs::exists(file + ".aria2"));

  server.SetRate(0);
  ASSERT_EQ(StartAria2Engine(options_), 1);
  gid = Submit(server.Url("/big.bin"), "big.bin");
  status = WaitForStatus(gid, "完成");
  EXPECT_EQ(status.statusText, "完成");
  EXPECT_TRUE(test::ReadFile(file) == content);
  EXPECT_FALSE(fs::exists(file + ".aria2"));
  // The second engine asked only for what was missing.
  std::vector<RangeFileServer::Seen> requests = server.Requests();
  ASSERT_GE(requests.size(), 2u);
  EXPECT_TRUE(std::regex_match(requests.back().range, std::regex(R"(bytes=[1-9]\d*-\d*)")))
      << requests.back().range;
}

// The program is killed mid-download; its engine goes a few seconds later
// (it follows its owner) and saves its progress. A program started at
// once waits for the port, and the download resumes to the same bytes.
TEST_F(RealEngine, ProgramKilledMidDownloadResumesWhenStartedAgainAtOnce) {
  const std::string content = RandomContent(4 * 1048576);
  RangeFileServer server("big.bin", content);
  server.SetRate(256 * 1024);
  fs::create_directories(downloads_);
  platform::SpawnRequest owner;
  const std::string progressed = folder_.Path() + "progressed";
  owner.argv = {ZORVEK_ENGINE_OWNER, exe_, options_.rpcPort, options_.listenPort, options_.dhtPort,
                server.Url("/big.bin"), downloads_, "big.bin", progressed};
  pid_t program = platform::SpawnProcess(owner);
  ASSERT_NE(program, 0);
  std::shared_ptr<void> killAtEnd(nullptr, [program](void*) {
    kill(program, SIGKILL);
    test::WaitForEnd(program, 5s);
  });
  // The program's engine has bytes of the download (the size of the file
  // would not tell: the allocation sets it before any byte arrives).
  auto deadline = std::chrono::steady_clock::now() + 30s;
  while (!fs::exists(progressed) && waitpid(program, nullptr, WNOHANG) == 0 &&
         std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(100ms);
  }
  ASSERT_TRUE(fs::exists(progressed));
  ASSERT_EQ(waitpid(program, nullptr, WNOHANG), 0);  // still running
  const std::string file = ConvertGbkTextToUtf8(downloads_ + "big.bin");

  killAtEnd.reset();
  ASSERT_EQ(StartAria2Engine(options_), 1);
  server.SetRate(0);
  Text gid = Submit(server.Url("/big.bin"), "big.bin");
  TaskStatus status = WaitForStatus(gid, "完成");
  EXPECT_EQ(status.statusText, "完成");
  EXPECT_TRUE(test::ReadFile(file) == content);
  std::vector<RangeFileServer::Seen> requests = server.Requests();
  ASSERT_GE(requests.size(), 2u);
  EXPECT_TRUE(std::regex_match(requests.back().range, std::regex(R"(bytes=[1-9]\d*-\d*)")))
      << requests.back().range;
}

}  // namespace
}  // namespace zorvek
