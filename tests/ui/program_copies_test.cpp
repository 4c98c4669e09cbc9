// The whole program run as the user runs it, each copy a process of its own
// on one data folder: a second start while one runs, and the close of a copy
// whose engine hangs. Every wait has a deadline; a copy or engine left over
// by a failed check is killed at the end.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/fs.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "engine/engine_harness.h"
#include "engine/engine_process.h"
#include "platform/process_lock.h"
#include "support/child_environment.h"
#include "support/child_wait.h"
#include "support/fake_web_server.h"
#include "support/free_ports.h"
#include "support/idle_listener.h"
#include "support/temp_files.h"

namespace zorvek {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

struct Ports {
  std::string rpc, listen, dht;
};

Ports FreeEnginePorts() {
  EngineLaunchOptions options;
  test::UseFreeEnginePorts(options);
  return {options.rpcPort, options.listenPort, options.dhtPort};
}

// One copy of the program (tests/ui/program_copy.cpp) with `dataHome` as its
// data home and temporary folder; what it writes goes to files in `files`.
class ProgramCopy {
 public:
  ProgramCopy(const std::string& dataHome, const Ports& ports, const std::string& files, const std::string& name)
      : out_(files + name + ".out"), closeFile_(files + name + ".close") {
    pid_ = test::StartWithDataHome({ZORVEK_PROGRAM_COPY, ports.rpc, ports.listen, ports.dht, closeFile_}, dataHome, out_,
                                   files + name + ".err");
  }
  // One still running is killed; one that a test has reaped is left alone.
  ~ProgramCopy() {
    if (pid_ != 0) test::WaitForEnd(pid_, 0ms);
  }
  ProgramCopy(const ProgramCopy&) = delete;
  ProgramCopy& operator=(const ProgramCopy&) = delete;

  pid_t pid() const { return pid_; }
  std::string Output() const { return test::ReadFile(out_); }

  // False once the copy has ended without the line (it is not reaped here,
  // so that the test still reads its status).
  bool WaitForLine(const std::string& line, std::chrono::milliseconds timeout) const {
    auto deadline = Clock::now() + timeout;
    while (Output().find(line + "\n") == std::string::npos) {
      char state = test::ReadProcessStat(pid_).state;
      if (Clock::now() > deadline || state == 0 || state == 'Z') return false;
      std::this_thread::sleep_for(50ms);
    }
    return true;
  }

  // Presses the close button of the shown window; `atOnce`, as soon as the
  // window appears (while it fades in).
  void Close(bool atOnce = false) const { test::WriteFile(closeFile_, atOnce ? "at once" : ""); }

 private:
  std::string out_;
  std::string closeFile_;
  pid_t pid_ = 0;
};

// Every file of a folder with its size, change time and inode.
using FolderState = std::map<std::string, std::tuple<std::uintmax_t, long, long, ino_t>>;

FolderState StateOf(const std::string& folder) {
  FolderState state;
  std::error_code error;
  for (const auto& entry : fs::recursive_directory_iterator(folder, error)) {
    struct stat info {};
    if (lstat(entry.path().c_str(), &info) != 0) continue;
    state[entry.path().string()] = {static_cast<std::uintmax_t>(info.st_size), info.st_mtim.tv_sec,
                                    info.st_mtim.tv_nsec, info.st_ino};
  }
  return state;
}

bool OpensForWriting(const std::string& path) {
  int fd = open(path.c_str(), O_WRONLY | O_CLOEXEC);
  if (fd >= 0) close(fd);
  return fd >= 0;
}

void SetImmutable(const std::string& path, bool immutable) {
  int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return;
  int flags = 0;
  if (ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0) {
    flags = immutable ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
    ioctl(fd, FS_IOC_SETFLAGS, &flags);
  }
  close(fd);
}

// Makes the file `path` one that cannot be opened for writing here: no
// write permission, and for root (whom permissions do not stop) the
// immutable attribute too. False where neither holds on this file system.
bool MakeUnwritable(const std::string& path) {
  chmod(path.c_str(), 0444);
  if (OpensForWriting(path)) SetImmutable(path, true);
  return !OpensForWriting(path);
}

// The names in a folder (not below it).
std::vector<std::string> NamesIn(const std::string& folder) {
  std::vector<std::string> names;
  std::error_code error;
  for (const auto& entry : fs::directory_iterator(folder, error)) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// A user's own aria2c with RPC and no secret, its log in `log`.
class ForeignEngine {
 public:
  ForeignEngine(const std::string& exe, const std::string& rpcPort, const std::string& folder)
      : log_(folder + "foreign.log") {
    pid_ = test::StartWithDataHome({exe, "--enable-rpc", "--rpc-listen-port=" + rpcPort, "--no-conf", "--dir=" + folder,
                                    "--log=" + log_, "--log-level=info", "--quiet"},
                                   folder, folder + "foreign.out", folder + "foreign.err");
  }
  ~ForeignEngine() {
    if (pid_ == 0) return;
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
  ForeignEngine(const ForeignEngine&) = delete;
  ForeignEngine& operator=(const ForeignEngine&) = delete;

  std::string Log() const { return test::ReadFile(log_); }
  bool WaitUntilListening(std::chrono::milliseconds timeout) const {
    auto deadline = Clock::now() + timeout;
    while (Log().find("IPv4 RPC: listening") == std::string::npos) {
      if (Clock::now() > deadline) return false;
      std::this_thread::sleep_for(50ms);
    }
    return true;
  }
  bool Runs() const { return pid_ != 0 && waitpid(pid_, nullptr, WNOHANG) == 0; }

 private:
  std::string log_;
  pid_t pid_ = 0;
};

class ProgramCopies : public ::testing::Test {
 protected:
  void TearDown() override {
    SetImmutable(dataHome_.Path() + "datatemp.lock", false);
    test::KillProcessesRunning(engine_);
  }

  // A first copy comes up; a second start on its data home tells the user
  // that the program runs and touches nothing of it; the first ends as usual.
  void SecondStartLeavesTheFirstAlone() {
    ProgramCopy first(dataHome_.Path(), ports_, files_.Path(), "first");
    ASSERT_TRUE(first.WaitForLine("shown", 60s)) << first.Output();
    const std::vector<pid_t> engines = test::ProcessesRunning(engine_);
    ASSERT_EQ(engines.size(), 1u);
    const FolderState before = StateOf(dataHome_.Path() + "datatemp");

    ProgramCopy second(dataHome_.Path(), ports_, files_.Path(), "second");
    std::optional<int> secondStatus = test::WaitForEnd(second.pid(), 30s);

    ASSERT_TRUE(secondStatus.has_value()) << second.Output();
    EXPECT_EQ(*secondStatus, 0);
    EXPECT_EQ(second.Output(), "message: 程序已经在运行，请勿重复打开\nended\n");
    EXPECT_EQ(StateOf(dataHome_.Path() + "datatemp"), before);
    EXPECT_EQ(test::ProcessesRunning(engine_), engines);

    // The first runs on as before and ends as usual.
    EXPECT_EQ(test::WaitForEnd(first.pid(), 0ms, test::AtDeadline::kLeave), std::nullopt);
    first.Close();
    EXPECT_EQ(test::WaitForEnd(first.pid(), 20s), 0);
    EXPECT_TRUE(test::ProcessesRunning(engine_).empty());
  }

  test::TempFolder dataHome_;
  test::TempFolder files_;
  Ports ports_ = FreeEnginePorts();
  const std::string engine_ = dataHome_.Path() + "datatemp/aria2c";
};

TEST_F(ProgramCopies, SecondStartTellsTheUserAndTouchesNothingOfTheRunningCopy) { SecondStartLeavesTheFirstAlone(); }

// Closed and started again at once: the new copy waits while the first
// ends (its engine takes seconds to go), then comes up as usual.
TEST_F(ProgramCopies, StartWhileTheFirstIsEndingWaitsForItAndShowsTheWindow) {
  ProgramCopy first(dataHome_.Path(), ports_, files_.Path(), "first");
  ASSERT_TRUE(first.WaitForLine("shown", 60s)) << first.Output();
  first.Close();
  const std::string lock = dataHome_.Path() + "datatemp.lock";
  auto deadline = Clock::now() + 20s;
  while (!platform::ProcessLockHolderIsEnding(lock) && Clock::now() < deadline) std::this_thread::sleep_for(20ms);
  ASSERT_TRUE(platform::ProcessLockHolderIsEnding(lock));

  ProgramCopy next(dataHome_.Path(), ports_, files_.Path(), "next");
  ASSERT_TRUE(next.WaitForLine("shown", 60s)) << next.Output();
  EXPECT_EQ(test::WaitForEnd(first.pid(), 0ms), 0);
  EXPECT_EQ(next.Output(), "shown\n");
  next.Close();
  EXPECT_EQ(test::WaitForEnd(next.pid(), 20s), 0);
}

// × pressed while the window still fades in, before the program's own loop
// has begun: the program ends all the same, its engine with it.
TEST_F(ProgramCopies, CloseWhileTheWindowFadesInEndsTheProgram) {
  ProgramCopy first(dataHome_.Path(), ports_, files_.Path(), "first");
  first.Close(true);

  EXPECT_EQ(test::WaitForEnd(first.pid(), kEngineEndTimeout + 4s), 0) << first.Output();
  EXPECT_EQ(first.Output(), "shown\nended\n");
  EXPECT_TRUE(test::ProcessesRunning(engine_).empty());
}

// The engine accepts connections but never answers (stopped): after × the
// program is gone within the end's own time, its engine killed, and the
// next start comes up cleanly.
TEST_F(ProgramCopies, CloseWithAHungEngineEndsInTimeAndTheNextStartShowsTheWindow) {
  ProgramCopy first(dataHome_.Path(), ports_, files_.Path(), "first");
  ASSERT_TRUE(first.WaitForLine("shown", 60s)) << first.Output();
  const std::vector<pid_t> engines = test::ProcessesRunning(engine_);
  ASSERT_EQ(engines.size(), 1u);
  ASSERT_EQ(kill(engines[0], SIGSTOP), 0);

  first.Close();
  EXPECT_EQ(test::WaitForEnd(first.pid(), kEngineEndTimeout + 4s), 0) << first.Output();
  EXPECT_TRUE(test::ProcessesRunning(engine_).empty());

  ProgramCopy next(dataHome_.Path(), ports_, files_.Path(), "next");
  ASSERT_TRUE(next.WaitForLine("shown", 60s)) << next.Output();
  EXPECT_EQ(next.Output(), "shown\n");  // no message box on the way
  next.Close();
  EXPECT_EQ(test::WaitForEnd(next.pid(), 20s), 0);
  EXPECT_TRUE(test::ProcessesRunning(engine_).empty());
}


// A lock file that this user cannot write (another user's, or immutable) is
// still a lock: the first copy holds it read-only and runs, and a second
// start sees that copy and leaves its folder and engine alone.
TEST_F(ProgramCopies, LockThatCannotBeWrittenStillKeepsASecondStartAway) {
  const std::string lock = dataHome_.Path() + "datatemp.lock";
  test::WriteFile(lock, "");
  if (!MakeUnwritable(lock)) GTEST_SKIP() << "no way to make a file unwritable here";

  SecondStartLeavesTheFirstAlone();
}

// Where the lock or the working folder is a link (or no file at all), the
// start names it, says why and ends: nothing is written, made or started
// through it, and nothing of the data home changes.
TEST_F(ProgramCopies, LinkInsteadOfTheLockOrTheWorkingFolderEndsTheStartWithItsName) {
  struct Case {
    std::string name;        // what stands in the data home
    std::string why;         // part of the message
    std::function<void(const std::string& home, const std::string& user)> make;
  };
  const std::vector<Case> cases = {
      {"datatemp.lock", "链接",
       [](const std::string& home, const std::string& user) {
         test::WriteFile(user + "notes.txt", "HELLO");
         fs::create_symlink(user + "notes.txt", home + "datatemp.lock");
       }},
      {"datatemp.lock", "链接",
       [](const std::string& home, const std::string& user) {
         fs::create_symlink(user + "missing.txt", home + "datatemp.lock");
       }},
      {"datatemp.lock", "不是普通文件",
       [](const std::string& home, const std::string&) { fs::create_directory(home + "datatemp.lock"); }},
      {"datatemp", "链接",
       [](const std::string& home, const std::string& user) {
         fs::create_directory(user + "folder");
         fs::create_directory_symlink(user + "folder", home + "datatemp");
       }},
  };
  int number = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name + " " + std::to_string(number));
    test::TempFolder home, user;
    c.make(home.Path(), user.Path());
    const std::vector<std::string> homeBefore = NamesIn(home.Path());
    const FolderState userBefore = StateOf(user.Path());

    ProgramCopy copy(home.Path(), ports_, files_.Path(), "copy" + std::to_string(number++));
    ASSERT_EQ(test::WaitForEnd(copy.pid(), 30s), 0) << copy.Output();

    const std::string output = copy.Output();
    EXPECT_TRUE(output.starts_with("message: ")) << output;
    EXPECT_NE(output.find(home.Path() + c.name), std::string::npos) << output;
    EXPECT_NE(output.find(c.why), std::string::npos) << output;
    EXPECT_TRUE(output.ends_with("\nended\n")) << output;
    EXPECT_EQ(output.find("shown"), std::string::npos) << output;
    EXPECT_EQ(StateOf(user.Path()), userBefore);
    EXPECT_EQ(NamesIn(user.Path() + "folder"), std::vector<std::string>{});
    std::vector<std::string> homeAfter = NamesIn(home.Path());
    std::erase(homeAfter, "datatemp.lock");  // made to learn that no copy runs
    std::erase(homeAfter, "runtime-root");   // Qt's, in the temporary folder the test shares with the data home
    std::vector<std::string> expected = homeBefore;
    std::erase(expected, "datatemp.lock");
    EXPECT_EQ(homeAfter, expected);
    EXPECT_TRUE(test::ProcessesRunning(home.Path() + "datatemp/aria2c").empty());
  }
}

// Another program holds the engine's port: a user's own aria2c that asks for
// no secret, a plain web server, or a listener on [::] that takes IPv4 too.
// The start ends with the engine failure; none of them receives a single
// request (the secret never leaves), and the user's aria2c runs on
// untouched.
TEST_F(ProgramCopies, AnotherProgramOnTheEnginePortIsNeverSpokenTo) {
  test::TempFolder foreignFolder;
  const std::string foreignExe = test::UnpackEngine(foreignFolder.Path());
  ForeignEngine foreign(foreignExe, ports_.rpc, foreignFolder.Path());
  ASSERT_TRUE(foreign.WaitUntilListening(10s)) << foreign.Log();

  ProgramCopy copy(dataHome_.Path(), ports_, files_.Path(), "beside-aria2c");
  ASSERT_EQ(test::WaitForEnd(copy.pid(), 45s), 0) << copy.Output();
  EXPECT_NE(copy.Output().find("message: 下载引擎加载失败请重试\n"), std::string::npos) << copy.Output();
  EXPECT_EQ(copy.Output().find("shown"), std::string::npos) << copy.Output();
  EXPECT_EQ(foreign.Log().find("RPC: Accepted"), std::string::npos) << foreign.Log();
  EXPECT_TRUE(foreign.Runs());
  EXPECT_TRUE(test::ProcessesRunning(engine_).empty());

  test::FakeWebServer web;
  Ports ports = ports_;
  ports.rpc = std::to_string(web.Port());
  ProgramCopy next(dataHome_.Path(), ports, files_.Path(), "beside-web-server");
  ASSERT_EQ(test::WaitForEnd(next.pid(), 45s), 0) << next.Output();
  EXPECT_NE(next.Output().find("message: 下载引擎加载失败请重试\n"), std::string::npos) << next.Output();
  EXPECT_TRUE(web.Requests().empty()) << web.LastRequest().body;
  EXPECT_TRUE(test::ProcessesRunning(engine_).empty());

  test::IdleListener bothStacks("::", 0, false);
  ASSERT_TRUE(bothStacks.Listening());
  ports.rpc = std::to_string(bothStacks.Port());
  ProgramCopy last(dataHome_.Path(), ports, files_.Path(), "beside-both-stacks");
  ASSERT_EQ(test::WaitForEnd(last.pid(), 45s), 0) << last.Output();
  EXPECT_NE(last.Output().find("message: 下载引擎加载失败请重试\n"), std::string::npos) << last.Output();
  EXPECT_FALSE(bothStacks.ConnectionArrived());
  EXPECT_TRUE(test::ProcessesRunning(engine_).empty());
}

// Another program listens on [::] at the engine's port for IPv6 alone and so
// takes no connection to 127.0.0.1: the program beside it starts, shows its
// window and ends as usual, and that program hears nothing.
TEST_F(ProgramCopies, AListenerThatTakesIpv6AloneOnTheEnginePortLetsTheProgramRun) {
  test::IdleListener v6only("::", std::stoi(ports_.rpc), true);
  ASSERT_TRUE(v6only.Listening());

  ProgramCopy copy(dataHome_.Path(), ports_, files_.Path(), "beside-v6only");
  ASSERT_TRUE(copy.WaitForLine("shown", 60s)) << copy.Output();
  EXPECT_EQ(copy.Output(), "shown\n");
  EXPECT_EQ(test::ProcessesRunning(engine_).size(), 1u);
  copy.Close();
  EXPECT_EQ(test::WaitForEnd(copy.pid(), 20s), 0) << copy.Output();
  EXPECT_TRUE(test::ProcessesRunning(engine_).empty());
  EXPECT_FALSE(v6only.ConnectionArrived());
}

}  // namespace
}  // namespace zorvek
