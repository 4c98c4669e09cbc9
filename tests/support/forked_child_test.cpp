// A test's child: forked only while the process has one thread, the test
// program started anew beside other threads, and its report read within
// the deadline of its wait either way.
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

TEST(ForkedChild, IsRefusedWhileAnotherThreadRuns) {
  std::promise<void> release;
  std::thread other([ended = release.get_future()] { ended.wait(); });
  const int threads = ThreadsOfThisProcess();  // 2, and a sanitizer's own
  std::string why;
  pid_t refused = ForkWhileAlone(&why);
  release.set_value();
  other.join();
  if (refused == 0) ::_exit(0);  // forked after all: the child goes at once
  EXPECT_EQ(refused, -1);
  EXPECT_GE(threads, 2);
  EXPECT_NE(why.find(" " + std::to_string(threads) + " threads"), std::string::npos) << why;
}

// Set by the test before it starts a child: a forked child sees the new
// value, a program started anew its first.
int memoryMark = 0;

// Reports its arguments, its standard input, the memory mark and which
// descriptors above the report it holds.
const ChildJob kEcho("Echo", [](const std::vector<std::string>& arguments, int report) {
  std::string text;
  for (const std::string& argument : arguments) text += argument + ";";
  char input[16] = {};
  text += std::string(input, std::max<ssize_t>(::read(STDIN_FILENO, input, sizeof input), 0)) + ";";
  text += std::to_string(memoryMark) + ";";
  for (int fd = kChildReport + 1; fd < 64; ++fd) {
    if (::fcntl(fd, F_GETFD) >= 0) text += std::to_string(fd) + " ";
  }
  return ::write(report, text.data(), text.size()) == static_cast<ssize_t>(text.size()) ? 5 : 1;
});

const ChildJob kHang("Hang", [](const std::vector<std::string>&, int report) {
  if (::write(report, "begun", 5) != 5) return 1;
  ::pause();
  return 0;
});

// Whether the child is started while the process has one thread or beside
// another, as ctest names the case.
enum class Started { kAlone, kBesideAThread };
void PrintTo(Started started, std::ostream* out) { *out << (started == Started::kAlone ? "Alone" : "BesideAThread"); }

template <typename Start>
ReportingChild StartedAs(Started started, Start start) {
  if (started == Started::kAlone) return start();
  std::promise<void> release;
  std::thread other([ended = release.get_future()] { ended.wait(); });
  ReportingChild child = start();
  release.set_value();
  other.join();
  return child;
}

class EitherWay : public ::testing::TestWithParam<Started> {};

INSTANTIATE_TEST_SUITE_P(ForkedChild, EitherWay, ::testing::Values(Started::kAlone, Started::kBesideAThread));

// The job gets the same arguments, input and descriptors either way; only
// a forked child shares the test's memory.
TEST_P(EitherWay, RunsTheJobOnItsArgumentsAndInput) {
  const bool alone = GetParam() == Started::kAlone;
  if (alone && ThreadsOfThisProcess() != 1) GTEST_SKIP() << "a sanitizer's thread runs in this process";
  int input[2];
  ASSERT_EQ(::pipe2(input, O_CLOEXEC), 0);
  int stray[2];  // open in the test, never in the child
  ASSERT_EQ(::pipe(stray), 0);
  ASSERT_EQ(::write(input[1], "in", 2), 2);
  ::close(input[1]);
  memoryMark = 7;
  ReportingChild child = StartedAs(GetParam(), [&] { return StartReportingChild(kEcho, {"a b", ""}, input[0]); });
  ::close(input[0]);
  ::close(stray[0]);
  ::close(stray[1]);
  memoryMark = 0;
  ASSERT_GT(child.pid, 0) << child.error;
  ChildEnd end = FinishChild(child, 30s);
  ASSERT_TRUE(end.status);
  ASSERT_TRUE(WIFEXITED(*end.status));
  EXPECT_EQ(WEXITSTATUS(*end.status), 5);
  EXPECT_EQ(end.report, std::string("a b;;in;") + (alone ? "7" : "0") + ";");
}

// A child that hangs keeps its report open: the read ends at the deadline
// as the wait does, and the child is killed and reaped.
TEST_P(EitherWay, OneThatHangsWithItsReportOpenIsKilledAtTheDeadline) {
  ReportingChild child = StartedAs(GetParam(), [] { return StartReportingChild(kHang); });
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
