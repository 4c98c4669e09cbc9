#include "platform/tcp_listeners.h"

#include <linux/inet_diag.h>
#include <linux/netlink.h>
#include <linux/rtnetlink.h>
#include <linux/sock_diag.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>

namespace zorvek::platform {

namespace {

class NetlinkSocket {
 public:
  NetlinkSocket() : fd_(socket(AF_NETLINK, SOCK_RAW | SOCK_CLOEXEC, NETLINK_SOCK_DIAG)) {}
  ~NetlinkSocket() {
    if (fd_ >= 0) close(fd_);
  }
  NetlinkSocket(const NetlinkSocket&) = delete;
  NetlinkSocket& operator=(const NetlinkSocket&) = delete;
  int fd() const { return fd_; }

 private:
  int fd_;
};

// Asks for the listeners of one family on `port`: the kernel then walks its
// table of listeners alone and leaves the other ports out itself.
bool AskForListeners(int fd, int family, int port) {
  struct {
    nlmsghdr header;
    inet_diag_req_v2 request;
  } message{};
  message.header.nlmsg_len = sizeof message;
  message.header.nlmsg_type = SOCK_DIAG_BY_FAMILY;
  message.header.nlmsg_flags = NLM_F_REQUEST | NLM_F_DUMP;
  message.request.sdiag_family = static_cast<std::uint8_t>(family);
  message.request.sdiag_protocol = IPPROTO_TCP;
  message.request.idiag_states = 1u << TCP_LISTEN;
  message.request.id.idiag_sport = htons(static_cast<std::uint16_t>(port));
  sockaddr_nl kernel{};
  kernel.nl_family = AF_NETLINK;
  ssize_t sent;
  do {
    sent = sendto(fd, &message, sizeof message, 0, reinterpret_cast<sockaddr*>(&kernel), sizeof kernel);
  } while (sent < 0 && errno == EINTR);
  return sent == static_cast<ssize_t>(sizeof message);
}

// An IPv6 socket tells whether it is v6-only in an attribute of its own;
// one that does not say so is taken as taking IPv4 too.
bool IsV6Only(const nlmsghdr* header, const inet_diag_msg* socket) {
  int rest = static_cast<int>(header->nlmsg_len) - static_cast<int>(NLMSG_LENGTH(sizeof *socket));
  for (auto* attribute = reinterpret_cast<const rtattr*>(reinterpret_cast<const char*>(socket) +
                                                         NLMSG_ALIGN(sizeof *socket));
       RTA_OK(attribute, rest); attribute = RTA_NEXT(attribute, rest)) {
    if (attribute->rta_type == INET_DIAG_SKV6ONLY && RTA_PAYLOAD(attribute) >= 1) {
      return *static_cast<const std::uint8_t*>(RTA_DATA(attribute)) != 0;
    }
  }
  return false;
}

void AddListener(const nlmsghdr* header, int port, std::vector<TcpListener>& listeners) {
  if (header->nlmsg_len < NLMSG_LENGTH(sizeof(inet_diag_msg))) return;
  const auto* socket = static_cast<const inet_diag_msg*>(NLMSG_DATA(header));
  if (socket->idiag_state != TCP_LISTEN || ntohs(socket->id.idiag_sport) != port) return;
  TcpListener listener;
  listener.family = socket->idiag_family;
  std::memcpy(listener.address.data(), socket->id.idiag_src, listener.address.size());
  if (socket->idiag_family == AF_INET6) listener.v6only = IsV6Only(header, socket);
  listener.inode = socket->idiag_inode;
  listeners.push_back(listener);
}

enum class Dump { kWhole, kInterrupted, kFailed };

// Reads the answers to the end of the dump: failed when the kernel answered
// with an error or the answer could not be read; interrupted when the
// kernel says that its table changed while it was walked, so that a
// listener may have been left out.
Dump ReadListeners(int fd, int port, std::vector<TcpListener>& listeners) {
  alignas(nlmsghdr) char buffer[32768];
  bool interrupted = false;
  for (;;) {
    ssize_t length = recv(fd, buffer, sizeof buffer, 0);
    if (length < 0 && errno == EINTR) continue;
    if (length <= 0) return Dump::kFailed;
    int left = static_cast<int>(length);
    for (auto* header = reinterpret_cast<const nlmsghdr*>(buffer); NLMSG_OK(header, left);
         header = NLMSG_NEXT(header, left)) {
      interrupted = interrupted || (header->nlmsg_flags & NLM_F_DUMP_INTR) != 0;
      if (header->nlmsg_type == NLMSG_ERROR) return Dump::kFailed;
      if (header->nlmsg_type == NLMSG_DONE) {
        // A dump that failed on the way (no tcp_diag: -ENOENT) says so here.
        int status = 0;
        if (header->nlmsg_len >= NLMSG_LENGTH(sizeof status)) std::memcpy(&status, NLMSG_DATA(header), sizeof status);
        if (status != 0) return Dump::kFailed;
        return interrupted ? Dump::kInterrupted : Dump::kWhole;
      }
      if (header->nlmsg_type == SOCK_DIAG_BY_FAMILY) AddListener(header, port, listeners);
    }
  }
}

// The listeners of one family; one socket per dump, as an answer left over
// from an earlier one could not be told apart.
Dump DumpListeners(int family, int port, std::vector<TcpListener>& listeners) {
  NetlinkSocket netlink;
  if (netlink.fd() < 0 || !AskForListeners(netlink.fd(), family, port)) return Dump::kFailed;
  return ReadListeners(netlink.fd(), port, listeners);
}

// A dump that met a changing table is asked again this many times in all.
constexpr int kDumpTries = 3;

std::atomic<bool> kernelRefused{false};

}  // namespace

std::optional<std::vector<TcpListener>> TcpListenersFromKernel(int port) {
  if (port <= 0 || port > 65535) return std::vector<TcpListener>{};
  if (kernelRefused.load()) return std::nullopt;
  std::vector<TcpListener> all;
  for (int family : {AF_INET, AF_INET6}) {
    Dump dump = Dump::kInterrupted;
    std::vector<TcpListener> listeners;
    for (int tries = 0; tries < kDumpTries && dump == Dump::kInterrupted; ++tries) {
      listeners.clear();
      dump = DumpListeners(family, port, listeners);
    }
    if (dump != Dump::kWhole) {
      kernelRefused.store(true);
      return std::nullopt;
    }
    all.insert(all.end(), listeners.begin(), listeners.end());
  }
  return all;
}

}  // namespace zorvek::platform
