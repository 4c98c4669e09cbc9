// Whether a TCP port on the IPv4 loopback address is free to listen on.
#pragma once

#include <sys/types.h>

namespace zorvek::platform {

// True when a listener could bind 127.0.0.1:`port` now. Like a server, the
// test reuses the address, so only a live listener counts as holding the
// port, not connections that are closing.
bool IsLoopbackPortFree(int port);

// True when something listens where a connection to 127.0.0.1:`port` goes
// (a socket on 127.0.0.1 or 0.0.0.0, or an IPv6 one on :: or
// ::ffff:127.0.0.1) and every such listener is a socket that the process
// `pid` holds open; read from /proc/net/tcp, /proc/net/tcp6 and
// /proc/<pid>/fd.
bool LoopbackListenersBelongTo(int port, pid_t pid);

}  // namespace zorvek::platform
