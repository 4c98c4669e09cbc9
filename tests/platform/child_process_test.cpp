// Children that are let run are reaped as soon as they end, can be waited
// for with a time-out and killed; and the loopback port check.
#include "platform/child_process.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <string>

#include "platform/loopback_port.h"
#include "platform/process.h"
#include "support/process_stat.h"

namespace zorvek::platform {
namespace {

using namespace std::chrono_literals;

// True while `pid` is our child in any state, a zombie included.
bool IsOurChild(pid_t pid) { return test::ReadProcessStat(pid).parent == getpid(); }

pid_t Start(std::vector<std::string> argv) {
  SpawnRequest request;
  request.argv = std::move(argv);
  pid_t pid = SpawnProcess(request);
  ReapWhenEnded(pid);
  return pid;
}

TEST(ChildProcess, OneThatEndsIsReapedAtOnce) {
  pid_t pid = Start({"/bin/true"});
  ASSERT_GT(pid, 0);
  EXPECT_TRUE(WaitForChildEnd(pid, 10s));
  EXPECT_FALSE(IsOurChild(pid));  // no zombie left
  EXPECT_TRUE(WaitForChildEnd(pid, 0ms));
  KillChild(pid);  // an ended child is left alone
}

TEST(ChildProcess, OneThatRunsOnIsWaitedForInVainThenKilled) {
  pid_t pid = Start({"/bin/sleep", "60"});
  ASSERT_GT(pid, 0);
  EXPECT_FALSE(WaitForChildEnd(pid, 200ms));
  EXPECT_TRUE(IsOurChild(pid));
  KillChild(pid);
  EXPECT_TRUE(WaitForChildEnd(pid, 0ms));
  EXPECT_FALSE(IsOurChild(pid));
}

TEST(LoopbackPort, HeldWhileSomeoneListens) {
  int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ASSERT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  socklen_t length = sizeof address;
  getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
  int port = ntohs(address.sin_port);
  ASSERT_EQ(listen(fd, 1), 0);
  EXPECT_FALSE(IsLoopbackPortFree(port));
  close(fd);
  EXPECT_TRUE(IsLoopbackPortFree(port));
  EXPECT_FALSE(IsLoopbackPortFree(0));
  EXPECT_FALSE(IsLoopbackPortFree(70000));
}

}  // namespace
}  // namespace zorvek::platform
