// The whole program run as the user runs it, each copy a process of its own
// on one data folder: a second start while one runs, and the close of a copy
// whose engine hangs. Every wait has a deadline; a copy or engine left over
// by a failed check is killed at the end.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "engine/engine_harness.h"
#include "engine/engine_process.h"
#include "support/child_environment.h"
#include "support/child_wait.h"
#include "support/free_ports.h"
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

class ProgramCopies : public ::testing::Test {
 protected:
  void TearDown() override { test::KillProcessesRunning(engine_); }

  test::TempFolder dataHome_;
  test::TempFolder files_;
  Ports ports_ = FreeEnginePorts();
  const std::string engine_ = dataHome_.Path() + "datatemp/aria2c";
};

TEST_F(ProgramCopies, SecondStartTellsTheUserAndTouchesNothingOfTheRunningCopy) {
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

// Closed and started again at once: the new copy waits while the first
// ends (its engine takes seconds to go), then comes up as usual.
TEST_F(ProgramCopies, StartWhileTheFirstIsEndingWaitsForItAndShowsTheWindow) {
  ProgramCopy first(dataHome_.Path(), ports_, files_.Path(), "first");
  ASSERT_TRUE(first.WaitForLine("shown", 60s)) << first.Output();
  first.Close();
  auto deadline = Clock::now() + 20s;
  while (test::ReadFile(dataHome_.Path() + "datatemp.lock") != "E" && Clock::now() < deadline) {
    std::this_thread::sleep_for(20ms);
  }
  ASSERT_EQ(test::ReadFile(dataHome_.Path() + "datatemp.lock"), "E");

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

}  // namespace
}  // namespace zorvek
