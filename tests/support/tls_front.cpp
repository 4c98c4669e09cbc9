/*
 * Puts TLS in front of a plain loopback server. The constructor makes a server context from the
 * authority, listens on loopback and starts an accept thread. Each accepted socket gets its own
 * thread, which handshakes, connects to the backend port and copies bytes both ways. UseAuthority
 * swaps the shared context under mutex and raises generation; each relay keeps the generation it
 * was born in and leaves its loop once that differs. The destructor sets stopping and joins every
 * thread before closing the listener.
 */
#include "support/tls_front.h"

#include <netinet/in.h>
#include <openssl/ssl.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <list>
#include <mutex>
#include <thread>

#include "support/http_wire.h"
#include "support/test_authority.h"

namespace zorvek::test {

namespace {

// Bounds how late a loop notices stopping or a new generation.
constexpr int kPollMs = 50;

int ConnectToLoopback(int port) {
  int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<std::uint16_t>(port));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (fd >= 0 && connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) return fd;
  if (fd >= 0) close(fd);
  return -1;
}

// Bytes from the TLS side to the plain one, or back; false once either
// side has ended.
bool RelayFromClient(SSL* ssl, int backend) {
  // 16384 bytes is the largest plaintext of one TLS record. A send that is shorter than what was
  // read counts as an end.
  char buffer[16384];
  int got = SSL_read(ssl, buffer, sizeof buffer);
  if (got <= 0) return false;
  return send(backend, buffer, static_cast<std::size_t>(got), MSG_NOSIGNAL) == got;
}

bool RelayToClient(int backend, SSL* ssl) {
  char buffer[16384];
  ssize_t got = recv(backend, buffer, sizeof buffer, 0);
  if (got <= 0) return false;
  return SSL_write(ssl, buffer, static_cast<int>(got)) == got;
}

}  // namespace

struct TlsFront::Impl {
  int backendPort = 0;
  int listener = -1;
  int port = 0;
  std::atomic<bool> stopping{false};
  std::atomic<unsigned> generation{0};  // grows with every change of authority
  std::mutex mutex;
  SSL_CTX* tls = nullptr;
  std::list<std::thread> connections;
  std::thread acceptor;

  // One connection: the handshake, then both directions until either side
  // ends, the authority changes or the front stops.
  void Relay(int client, SSL_CTX* context, unsigned born) {
    // A client that hangs up while bytes go to it ends this relay, not the
    // test process.
    sigset_t pipe;
    sigemptyset(&pipe);
    sigaddset(&pipe, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &pipe, nullptr);
    timeval handshakeTime{5, 0};
    // A client that never finishes its handshake makes SSL_accept fail after 5 s instead of
    // holding the thread.
    setsockopt(client, SOL_SOCKET, SO_RCVTIMEO, &handshakeTime, sizeof handshakeTime);
    SSL* ssl = SSL_new(context);
    // Drops the reference that AcceptLoop took; ssl holds its own, so the context outlives a swap
    // by UseAuthority.
    SSL_CTX_free(context);
    SSL_set_fd(ssl, client);
    // The backend is reached only after a good handshake; -1 skips the loop.
    int backend = SSL_accept(ssl) == 1 ? ConnectToLoopback(backendPort) : -1;
    while (backend >= 0 && !stopping && generation == born) {
      pollfd ready[2] = {{client, POLLIN, 0}, {backend, POLLIN, 0}};
      // Bytes that were already decrypted sit inside ssl, not on the socket, so poll alone would
      // miss them.
      if (SSL_pending(ssl) == 0 && poll(ready, 2, kPollMs) <= 0) continue;
      if ((SSL_pending(ssl) > 0 || ready[0].revents != 0) && !RelayFromClient(ssl, backend)) break;
      if (ready[1].revents != 0 && !RelayToClient(backend, ssl)) break;
    }
    if (backend >= 0) close(backend);
    SSL_free(ssl);
    close(client);
  }

  void AcceptLoop() {
    while (!stopping) {
      pollfd ready{listener, POLLIN, 0};
      if (poll(&ready, 1, kPollMs) <= 0) continue;
      int client = accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
      if (client < 0) continue;
      // Reading tls and generation under the lock pairs each connection with the matching context.
      std::lock_guard lock(mutex);
      SSL_CTX_up_ref(tls);
      // Each thread stays in the list until the destructor joins it.
      connections.emplace_back([this, client, context = tls, born = generation.load()] {
        Relay(client, context, born);
      });
    }
  }
};

TlsFront::TlsFront(int backendPort, TestAuthority& authority) : impl_(std::make_unique<Impl>()) {
  impl_->backendPort = backendPort;
  impl_->tls = authority.NewServerContext();
  impl_->listener = ListenOnLoopback(impl_->port);
  impl_->acceptor = std::thread([this] { impl_->AcceptLoop(); });
}

TlsFront::~TlsFront() {
  impl_->stopping = true;
  // The acceptor is joined first, so no thread is added to connections while they are being
  // joined.
  impl_->acceptor.join();
  for (std::thread& connection : impl_->connections) connection.join();
  close(impl_->listener);
  SSL_CTX_free(impl_->tls);
}

std::string TlsFront::Url(const std::string& path) const {
  return "https://127.0.0.1:" + std::to_string(impl_->port) + path;
}

void TlsFront::UseAuthority(TestAuthority& authority) {
  std::lock_guard lock(impl_->mutex);
  // Only the front's reference goes; running relays keep theirs until they end.
  SSL_CTX_free(impl_->tls);
  impl_->tls = authority.NewServerContext();
  // Raised after the swap, so relays born earlier end within one poll period.
  ++impl_->generation;
}

}  // namespace zorvek::test
