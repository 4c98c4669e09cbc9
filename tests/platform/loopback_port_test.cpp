// Which listeners on a port take connections to 127.0.0.1: those, and only
// those, are the ones that must be the engine's, and they keep the port from
// being free for it.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "platform/loopback_port.h"
#include "support/idle_listener.h"

namespace zorvek::platform {
namespace {

// True when a connection to 127.0.0.1:`port` is taken by someone.
bool ConnectsTo127001(int port) {
  int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = htons(static_cast<std::uint16_t>(port));
  bool connected = connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
  close(fd);
  return connected;
}

TEST(LoopbackPort, OnlyListenersThatTake127001CountAndHoldThePort) {
  struct Case {
    std::string address;
    bool v6only;
    bool takes127001;
  };
  const std::vector<Case> cases = {
      {"127.0.0.1", false, true},
      {"0.0.0.0", false, true},
      {"127.0.0.2", false, false},
      {"::", false, true},  // both stacks
      {"::", true, false},
      {"::1", false, false},
      {"::1", true, false},
      {"::ffff:127.0.0.1", false, true},
      {"::ffff:0.0.0.0", false, true},
      {"::ffff:127.0.0.2", false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.address + (c.v6only ? " v6only" : ""));
    test::IdleListener listener(c.address, 0, c.v6only);
    ASSERT_TRUE(listener.Listening());
    EXPECT_EQ(ConnectsTo127001(listener.Port()) && listener.ConnectionArrived(), c.takes127001);
    const std::set<unsigned long> counted = LoopbackListenerSockets(listener.Port());
    EXPECT_EQ(counted.count(listener.Inode()), c.takes127001 ? 1u : 0u);
    EXPECT_EQ(counted.size(), counted.count(listener.Inode()));
    EXPECT_EQ(IsLoopbackPortFree(listener.Port()), !c.takes127001);
  }
}

// The engine's case: its listener on 127.0.0.1 beside another program's on
// the same port that takes IPv6 alone is counted alone.
TEST(LoopbackPort, AListenerBesideOneThatTakesIpv6AloneIsCountedAlone) {
  test::IdleListener v6only("::", 0, true);
  ASSERT_TRUE(v6only.Listening());
  test::IdleListener v4("127.0.0.1", v6only.Port());
  ASSERT_TRUE(v4.Listening());
  EXPECT_EQ(LoopbackListenerSockets(v4.Port()), std::set<unsigned long>{v4.Inode()});
  EXPECT_TRUE(LoopbackListenerSockets(0).empty());
  EXPECT_TRUE(LoopbackListenerSockets(70000).empty());
}

}  // namespace
}  // namespace zorvek::platform
