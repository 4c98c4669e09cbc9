// The tests' one wait for a process: a child's status, a process that is not
// our child, and one that runs on past the deadline.
#include "support/child_wait.h"
#include "support/forked_child.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "support/temp_files.h"

namespace zorvek::test {
namespace {

using namespace std::chrono_literals;

pid_t Fork(int code, std::chrono::milliseconds runFor = 0ms) {
  pid_t pid = ForkWhileAlone();
  if (pid == 0) {
    std::this_thread::sleep_for(runFor);
    ::_exit(code);
  }
  return pid;
}

bool Running(pid_t pid) {
  char state = ReadProcessStat(pid).state;
  return state != 0 && state != 'Z' && state != 'X';
}

TEST(WaitForEnd, GivesAChildsStatusOnceItEnds) {
  pid_t child = Fork(3, 100ms);
  ASSERT_GT(child, 0);
  std::optional<int> status = WaitForEnd(child, 10s);
  ASSERT_TRUE(status.has_value());
  EXPECT_TRUE(WIFEXITED(*status));
  EXPECT_EQ(WEXITSTATUS(*status), 3);
  EXPECT_EQ(ReadProcessStat(child).state, 0);  // reaped
}

TEST(WaitForEnd, OneStillRunningIsKilledAtTheDeadlineOrLeftWhenAsked) {
  pid_t child = Fork(0, 60s);
  ASSERT_GT(child, 0);
  EXPECT_EQ(WaitForEnd(child, 0ms, AtDeadline::kLeave), std::nullopt);
  EXPECT_EQ(WaitForEnd(child, 50ms, AtDeadline::kLeave), std::nullopt);
  EXPECT_TRUE(Running(child));
  EXPECT_EQ(WaitForEnd(child, 50ms), std::nullopt);
  EXPECT_EQ(ReadProcessStat(child).state, 0);  // killed and reaped
}

// A child of a child is watched until it is gone: its status is its
// parent's to read.
TEST(WaitForEnd, WatchesAProcessThatIsNotOurChild) {
  TempFolder folder;
  const std::string pidFile = folder.Path() + "grandchild";
  pid_t child = ForkWhileAlone();
  ASSERT_GE(child, 0);
  if (child == 0) {
    pid_t grandchild = Fork(0, 300ms);
    WriteFile(pidFile, std::to_string(grandchild));
    ::_exit(0);
  }
  ASSERT_TRUE(WaitForEnd(child, 10s).has_value());
  const pid_t grandchild = std::stoi(ReadFile(pidFile));
  EXPECT_EQ(WaitForEnd(grandchild, 10s), 0);
  EXPECT_FALSE(Running(grandchild));
}

}  // namespace
}  // namespace zorvek::test
