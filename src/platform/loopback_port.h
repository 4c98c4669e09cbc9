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
// may go: a socket on 127.0.0.1 or 0.0.0.0, an IPv6 one on :: that is not
// v6-only, or one on ::ffff:127.0.0.1 or ::ffff:0.0.0.0. None when the
// kernel cannot be asked. Its cost grows with the listeners of the machine,
// not with its connections.
std::set<unsigned long> LoopbackListenerSockets(int port);

// True when `sockets` is not empty and the process `pid` holds every one of
// them open (from /proc/<pid>/fd); cheap.
bool ProcessHoldsSockets(pid_t pid, const std::set<unsigned long>& sockets);

}  // namespace zorvek::platform
