// A test's forked child: made only while the process has one thread, and
// its report read within the deadline of its wait.
#include "support/forked_child.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <future>
#include <string>
#include <thread>

namespace zorvek::test {
namespace {

using namespace std::chrono_literals;

TEST(ForkedChild, IsRefusedWhileAnotherThreadRunsAndReportsOnceAlone) {
  std::promise<void> release;
  std::thread other([ended = release.get_future()] { ended.wait(); });
  std::string why;
  pid_t refused = ForkWhileAlone(&why);
  release.set_value();
  other.join();
  if (refused == 0) ::_exit(0);  // forked after all: the child goes at once
  EXPECT_EQ(refused, -1);
  EXPECT_NE(why.find("2 threads"), std::string::npos) << why;

  ReportingChild child = StartReportingChild([](int report) { return ::write(report, "done", 4) == 4 ? 5 : 1; });
  ASSERT_GT(child.pid, 0) << child.error;
  ChildEnd end = FinishChild(child, 30s);
  ASSERT_TRUE(end.status);
  ASSERT_TRUE(WIFEXITED(*end.status));
  EXPECT_EQ(WEXITSTATUS(*end.status), 5);
  EXPECT_EQ(end.report, "done");
}

// A child that hangs keeps its report open: the read ends at the deadline
// as the wait does, and the child is killed and reaped.
TEST(ForkedChild, OneThatHangsWithItsReportOpenIsKilledAtTheDeadline) {
  ReportingChild child = StartReportingChild([](int report) {
    if (::write(report, "begun", 5) != 5) return 1;
    ::pause();
    return 0;
  });
  ASSERT_GT(child.pid, 0) << child.error;
  const pid_t pid = child.pid;
  pollfd written{child.report, POLLIN, 0};
  ASSERT_EQ(::poll(&written, 1, 30000), 1);  // the child has begun
  auto begun = std::chrono::steady_clock::now();
  ChildEnd end = FinishChild(child, 200ms);
  EXPECT_LT(std::chrono::steady_clock::now() - begun, 20s);
  EXPECT_FALSE(end.status);
  EXPECT_EQ(end.report, "begun");
  EXPECT_EQ(ReadProcessStat(pid).state, 0);  // killed and reaped
}

}  // namespace
}  // namespace zorvek::test
