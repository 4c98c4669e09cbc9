#include <unistd.h>

#include "support/fake_web_server.h"
#include "support/http_wire.h"

namespace zorvek::test {

// The kernel completes the handshakes of queued connections, so a client
// connects and then waits for a reply that never comes.
SilentServer::SilentServer() { listener_ = ListenOnLoopback(port_, 16); }

SilentServer::~SilentServer() { close(listener_); }

std::string SilentServer::Url(std::string_view path) const {
  return "http://127.0.0.1:" + std::to_string(port_) + std::string(path);
}

}  // namespace zorvek::test
