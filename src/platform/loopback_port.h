// Whether a TCP port on the IPv4 loopback address is free to listen on.
#pragma once

#include <sys/types.h>

#include <set>

namespace zorvek::platform {

// True when a listener could bind 127.0.0.1:`port` now. Like a server, the
// test reuses the address, so only a live listener counts as holding the
// port, not connections that are closing.
bool IsLoopbackPortFree(int port);

// The socket inodes of the listeners where a connection to 127.0.0.1:`port`
// goes (a socket on 127.0.0.1 or 0.0.0.0, or an IPv6 one on :: or
// ::ffff:127.0.0.1), from /proc/net/tcp and /proc/net/tcp6. Its cost grows
// with every socket of the machine: milliseconds on a busy one.
std::set<unsigned long> LoopbackListenerSockets(int port);

// True when `sockets` is not empty and the process `pid` holds every one of
// them open (from /proc/<pid>/fd); cheap.
bool ProcessHoldsSockets(pid_t pid, const std::set<unsigned long>& sockets);

}  // namespace zorvek::platform
