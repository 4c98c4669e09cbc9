// Which listeners on a port take connections to 127.0.0.1: those, and only
// those, are the ones that must be the engine's, and they keep the port from
// being free for it.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "platform/loopback_port.h"
#include "platform/tcp_listeners.h"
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

// Holds a port of 127.0.0.1 while a test judges a listener that does not
// take 127.0.0.1 on the same port: bound there without SO_REUSEADDR and
// never listened on, it keeps every other program's listener off
// 127.0.0.1 and 0.0.0.0 (and [::] for both stacks) at that port, and takes
// no connection itself.
class LoopbackPortGuard {
 public:
  LoopbackPortGuard() { Renew(); }
  ~LoopbackPortGuard() { Release(); }
  LoopbackPortGuard(const LoopbackPortGuard&) = delete;
  LoopbackPortGuard& operator=(const LoopbackPortGuard&) = delete;

  int Port() const { return port_; }
  void Release() {
    if (fd_ >= 0) close(fd_);
    fd_ = -1;
    port_ = 0;
  }
  // Lets the port go and holds another one that the kernel picks.
  void Renew() {
    Release();
    fd_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (bind(fd_, reinterpret_cast<sockaddr*>(&address), length) == 0 &&
        getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &length) == 0) {
      port_ = ntohs(address.sin_port);
    }
  }

 private:
  int fd_ = -1;
  int port_ = 0;
};

struct ListenerCase {
  std::string address;
  bool v6only;
  bool takes127001;
};

// A listener of the case on a port that nobody else holds on 127.0.0.1.
// One that takes 127.0.0.1 holds the port itself; beside one that does
// not, the guard holds it (another program's port of a further address may
// stand in the way: the next port is tried).
std::unique_ptr<test::IdleListener> ListenerOnAPortOfItsOwn(const ListenerCase& c, LoopbackPortGuard& guard) {
  if (c.takes127001) return std::make_unique<test::IdleListener>(c.address, 0, c.v6only);
  auto listener = std::make_unique<test::IdleListener>(c.address, guard.Port(), c.v6only);
  for (int tries = 0; tries < 20 && !listener->Listening(); ++tries) {
    guard.Renew();
    listener = std::make_unique<test::IdleListener>(c.address, guard.Port(), c.v6only);
  }
  return listener;
}

TEST(LoopbackPort, OnlyListenersThatTake127001CountAndHoldThePort) {
  const std::vector<ListenerCase> cases = {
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
  for (const ListenerCase& c : cases) {
    SCOPED_TRACE(c.address + (c.v6only ? " v6only" : ""));
    LoopbackPortGuard guard;
    std::unique_ptr<test::IdleListener> listener = ListenerOnAPortOfItsOwn(c, guard);
    ASSERT_TRUE(listener->Listening());
    EXPECT_EQ(ConnectsTo127001(listener->Port()) && listener->ConnectionArrived(), c.takes127001);
    const std::set<unsigned long> counted = LoopbackListenerSockets(listener->Port());
    EXPECT_EQ(counted.count(listener->Inode()), c.takes127001 ? 1u : 0u);
    EXPECT_EQ(counted.size(), counted.count(listener->Inode()));
    // Whether the port is free: the guard lets it go for this question.
    guard.Release();
    EXPECT_EQ(IsLoopbackPortFree(listener->Port()), !c.takes127001);
  }
}

// A listener on 127.0.0.1 at a port that the kernel picks, and beside it
// on the same port one on each of `others` (address, v6-only). Another
// program may hold one of those addresses at the port picked: then
// another port is tried. Empty when none served.
std::vector<std::unique_ptr<test::IdleListener>> ListenersOnOnePort(
    const std::vector<std::pair<std::string, bool>>& others) {
  for (int tries = 0; tries < 20; ++tries) {
    std::vector<std::unique_ptr<test::IdleListener>> listeners;
    listeners.push_back(std::make_unique<test::IdleListener>("127.0.0.1", 0));
    if (!listeners[0]->Listening()) continue;
    for (const auto& [address, v6only] : others) {
      listeners.push_back(std::make_unique<test::IdleListener>(address, listeners[0]->Port(), v6only));
      if (!listeners.back()->Listening()) break;
    }
    if (listeners.back()->Listening()) return listeners;
  }
  return {};
}

// The engine's case: its listener on 127.0.0.1 beside another program's on
// the same port that takes IPv6 alone is counted alone.
TEST(LoopbackPort, AListenerBesideOneThatTakesIpv6AloneIsCountedAlone) {
  const auto listeners = ListenersOnOnePort({{"::", true}});
  ASSERT_FALSE(listeners.empty());
  const test::IdleListener& v4 = *listeners[0];
  EXPECT_EQ(LoopbackListenerSockets(v4.Port()), std::set<unsigned long>{v4.Inode()});
  EXPECT_TRUE(LoopbackListenerSockets(0).empty());
  EXPECT_TRUE(LoopbackListenerSockets(70000).empty());
}

// The kernel is asked unless a policy refuses it (ZORVEK_NETLINK_REFUSAL:
// support/netlink_refusal.c, which the suite loads into some of its runs);
// /proc's tables list the same listeners, but not which are v6-only.
TEST(LoopbackPort, ProcTablesListWhatTheKernelReportsUnlessAPolicyRefusesIt) {
  const auto listeners = ListenersOnOnePort({{"127.0.0.2", false}, {"::", true}});
  ASSERT_FALSE(listeners.empty());
  const test::IdleListener& v4 = *listeners[0];
  using Key = std::tuple<int, std::array<std::uint8_t, 16>, unsigned long>;
  auto add = [](std::set<Key>& keys, const std::optional<std::vector<TcpListener>>& read) {
    for (const TcpListener& listener : read.value_or(std::vector<TcpListener>{})) {
      keys.emplace(listener.family, listener.address, listener.inode);
    }
  };
  std::set<Key> fromProc;
  for (int family : {AF_INET, AF_INET6}) {
    const auto table = TcpListenersFromProcTable(family, v4.Port());
    ASSERT_TRUE(table.has_value());
    for (const TcpListener& listener : *table) EXPECT_FALSE(listener.v6only.has_value());
    add(fromProc, table);
  }
  EXPECT_EQ(fromProc.size(), 3u);

  const auto fromKernel = TcpListenersFromKernel(v4.Port());
  if (std::getenv("ZORVEK_NETLINK_REFUSAL") != nullptr) {
    EXPECT_FALSE(fromKernel.has_value());
    return;
  }
  ASSERT_TRUE(fromKernel.has_value());
  std::set<Key> kernelKeys;
  add(kernelKeys, fromKernel);
  EXPECT_EQ(kernelKeys, fromProc);
  for (const TcpListener& listener : *fromKernel) {
    EXPECT_EQ(listener.v6only, listener.family == AF_INET6 ? std::optional<bool>(true) : std::nullopt);
  }
}

}  // namespace
}  // namespace zorvek::platform
