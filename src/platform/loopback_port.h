// Whether a TCP port on the IPv4 loopback address is free to listen on.
#pragma once

namespace zorvek::platform {

// True when a listener could bind 127.0.0.1:`port` now. Like a server, the
// test reuses the address, so only a live listener counts as holding the
// port, not connections that are closing.
bool IsLoopbackPortFree(int port);

}  // namespace zorvek::platform
