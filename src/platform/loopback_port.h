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
// listeners cannot be read. Its cost grows with the listeners of the
// machine, not with its connections. Where the kernel refuses its socket
// query, /proc is read, and the first of them found stands for all: the
// kernel lets a second one listen beside it only when both ask for
// SO_REUSEPORT, which the engine does not, so the set can lack a listener
// only beside another program's.
std::set<unsigned long> LoopbackListenerSockets(int port);

// True when `sockets` is not empty and the process `pid` holds every one of
// them open (from /proc/<pid>/fd); cheap.
bool ProcessHoldsSockets(pid_t pid, const std::set<unsigned long>& sockets);

}  // namespace zorvek::platform
