#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <string_view>
#include <utility>

#include "platform/tcp_listeners.h"

namespace zorvek::platform {

namespace {

constexpr unsigned kListenState = 0x0A;

// Reads a /proc table line by line while `take` asks for more, so that
// only as much of it is made as is read.
class ProcTableLines {
 public:
  explicit ProcTableLines(const char* path) : fd_(open(path, O_RDONLY | O_CLOEXEC)), openError_(fd_ < 0 ? errno : 0) {}
  ~ProcTableLines() {
    if (fd_ >= 0) close(fd_);
  }
  ProcTableLines(const ProcTableLines&) = delete;
  ProcTableLines& operator=(const ProcTableLines&) = delete;
  bool Opened() const { return fd_ >= 0; }
  bool Missing() const { return openError_ == ENOENT; }

  // Calls `take` with each whole line until it returns false or the table
  // ends; false when the table could not be read to there. The kernel
  // makes as many lines as a read asks for, and one more step: past the
  // last listener, that step walks its whole table of connections where it
  // holds few of this namespace. So the reads start at one line (of
  // /proc/net/tcp, which pads its lines to this length) and grow: a reading
  // that stops early makes little beyond the line it stops at, and a long
  // one takes few reads.
  template <typename Take>
  bool Read(Take take) {
    constexpr std::size_t kLineBytes = 150;
    std::string pending;
    char buffer[65536];
    for (std::size_t size = kLineBytes;; size = std::min(size * 2, sizeof buffer)) {
      ssize_t got = read(fd_, buffer, size);
      if (got < 0 && errno == EINTR) continue;
      if (got < 0) return false;
      if (got == 0) return true;
      pending.append(buffer, static_cast<std::size_t>(got));
      std::size_t start = 0;
      for (std::size_t end; (end = pending.find('\n', start)) != std::string::npos; start = end + 1) {
        if (!take(std::string_view(pending).substr(start, end - start))) return true;
      }
      pending.erase(0, start);
    }
  }

 private:
  int fd_;
  int openError_;
};

// The kernel writes an address as 32-bit words in hexadecimal, each in the
// machine's own byte order.
bool ParseAddress(std::string_view hex, std::uint8_t* bytes) {
  if (hex.size() % 8 != 0) return false;
  for (std::size_t word = 0; word * 8 < hex.size(); ++word) {
    std::uint32_t value = 0;
    for (char digit : hex.substr(word * 8, 8)) {
      int nibble = digit >= '0' && digit <= '9'   ? digit - '0'
                   : digit >= 'A' && digit <= 'F' ? digit - 'A' + 10
                   : digit >= 'a' && digit <= 'f' ? digit - 'a' + 10
                                                  : -1;
      if (nibble < 0) return false;
      value = value << 4 | static_cast<std::uint32_t>(nibble);
    }
    std::memcpy(bytes + word * 4, &value, 4);
  }
  return true;
}

// One line of a table: "sl: local:port remote:port state ... uid timeout inode ...".
struct TableLine {
  TcpListener socket;
  int port = 0;
  bool listens = false;
};

std::optional<TableLine> ParseLine(std::string_view line, int family) {
  char local[33] = {};
  unsigned port = 0, state = 0;
  unsigned long inode = 0;
  const std::string text(line);
  if (std::sscanf(text.c_str(), " %*u: %32[0-9A-Fa-f]:%X %*[0-9A-Fa-f]:%*X %X %*X:%*X %*X:%*X %*X %*u %*u %lu", local,
                  &port, &state, &inode) != 4 ||
      std::strlen(local) != (family == AF_INET ? 8u : 32u)) {
    return std::nullopt;
  }
  TableLine parsed;
  if (!ParseAddress(local, parsed.socket.address.data())) return std::nullopt;
  parsed.socket.family = family;
  parsed.socket.inode = inode;
  parsed.port = static_cast<int>(port);
  parsed.listens = state == kListenState;
  return parsed;
}

// Adds the listeners on `port` of the table at `path`, up to the first
// that `enough` accepts. The kernel lists every listener before any other
// socket, so the reading stops at the first line that is not one, and its
// cost grows with the listeners of the machine, not its connections. A
// table that is not there (a kernel without IPv6) holds none; one that
// cannot be read fails.
bool AddListeners(const char* path, int family, int port, const std::function<bool(const TcpListener&)>& enough,
                  std::vector<TcpListener>& listeners) {
  ProcTableLines table(path);
  if (!table.Opened()) return table.Missing();
  bool heading = true, readable = true;
  const bool whole = table.Read([&](std::string_view line) {
    if (std::exchange(heading, false)) return true;
    std::optional<TableLine> parsed = ParseLine(line, family);
    if (!parsed) readable = false;
    if (!parsed || !parsed->listens) return false;
    if (parsed->port != port) return true;
    listeners.push_back(parsed->socket);
    return !enough || !enough(parsed->socket);
  });
  return whole && readable;
}

}  // namespace

std::optional<std::vector<TcpListener>> TcpListenersFromProcTable(
    int family, int port, const std::function<bool(const TcpListener&)>& enough) {
  std::vector<TcpListener> listeners;
  if (port <= 0 || port > 65535) return listeners;
  if (!AddListeners(family == AF_INET ? "/proc/net/tcp" : "/proc/net/tcp6", family, port, enough, listeners)) {
    return std::nullopt;
  }
  return listeners;
}

}  // namespace zorvek::platform
