// An engine that accepts connections but never answers (stopped, as a hung
// process would be): the program's end and the start-up check each give up
// within their own step's time instead of waiting out the HTTP limits.
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>

#include "engine/engine_launch.h"
#include "engine/engine_process.h"
#include "engine/public_ip.h"
#include "engine_harness.h"
#include "state/program_state.h"
#include "support/fake_web_server.h"
#include "support/free_ports.h"

namespace zorvek {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

TEST(WedgedEngine, EndKillsAnEngineThatNeverAnswersWithinTheEndTimeout) {
  SetPublicIpPageUrl("");  // never leave this machine
  test::TempFolder folder;
  const std::string exe = test::UnpackEngine(folder.Path());
  EngineLaunchOptions options;
  options.exePath = exe;
  test::UseFreeEnginePorts(options);
  ASSERT_EQ(StartAria2Engine(options), 1);
  std::vector<pid_t> engines = test::ProcessesRunning(exe);
  ASSERT_EQ(engines.size(), 1u);
  ASSERT_EQ(kill(engines[0], SIGSTOP), 0);

  auto start = Clock::now();
  EndAria2Engine();
  auto took = Clock::now() - start;

  EXPECT_LT(took, kEngineEndTimeout + 2s);
  EXPECT_TRUE(test::ProcessesRunning(exe).empty());
  EXPECT_TRUE(test::ZombieChildren().empty());
  test::KillProcessesRunning(exe);
}

// The check asks again and again while the engine is not yet listening; a
// listener that never answers must not hold one request past the check's
// own limit.
TEST(WedgedEngine, VersionCheckGivesUpInTimeWhenNothingAnswers) {
  test::SilentServer silent;
  TakeOwnProcessAsEngine();
  State().rpcPort = std::to_string(silent.Port());

  auto start = Clock::now();
  EXPECT_FALSE(WaitForEngineVersion(2000));
  auto took = Clock::now() - start;

  EXPECT_LT(took, 4s);
  State().rpcPort.clear();
  TakeOwnProcessAsEngine(false);
}

}  // namespace
}  // namespace zorvek
