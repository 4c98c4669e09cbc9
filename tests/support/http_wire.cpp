/*
 * Works as the byte-level side of a test HTTP server. ListenOnLoopback opens the listening socket,
 * and each accepted socket becomes a WireConnection that may first finish a TLS handshake, then
 * reads requests and writes canned replies. All reading goes through pending_: Fill appends bytes
 * from the socket or TLS stream, and ReadLine, ReadExactly and ReadChunkedBody consume from its
 * front, so bytes past one request stay for the next. A shared stopping flag makes Fill give up,
 * so threads waiting on idle connections can end.
 */
#include "support/http_wire.h"

#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <stdexcept>
#include <strings.h>

namespace zorvek::test {
namespace {

// Unknown codes still get a phrase, so the status line keeps its three parts.
const char* ReasonPhrase(int status) {
  switch (status) {
    case 200: return "OK";
    case 204: return "No Content";
    case 301: return "Moved Permanently";
    case 302: return "Found";
    case 303: return "See Other";
    case 307: return "Temporary Redirect";
    case 400: return "Bad Request";
    case 404: return "Not Found";
    case 500: return "Internal Server Error";
    default: return "Status";
  }
}

// The handshake runs on the connection's own thread, inside SSL_accept.
thread_local std::string offeredInHandshake;

// ALPN callback: `in` is a list of length-prefixed names, e.g. bytes 2 'h' '2' 8 'h' 't' 't' 'p'
// '/' '1' '.' '1' give "h2,http/1.1"; the loop stops at a length that would run past inLength.
int NoteOfferedProtocols(SSL*, const unsigned char**, unsigned char*, const unsigned char* in, unsigned int inLength,
                         void*) {
  for (unsigned int i = 0; i < inLength && i + 1u + in[i] <= inLength; i += 1u + in[i]) {
    if (!offeredInHandshake.empty()) offeredInHandshake += ',';
    offeredInHandshake.append(reinterpret_cast<const char*>(in) + i + 1, in[i]);
  }
  return SSL_TLSEXT_ERR_NOACK;  // choose none: the server speaks HTTP/1.1
}

// Polls in 100 ms slices, so a set stopping flag is seen within about that time; a poll timeout
// just loops again, and an error gives false.
bool WaitReadable(int fd, const std::atomic<bool>& stopping) {
  while (!stopping) {
    pollfd p{fd, POLLIN, 0};
    int r = poll(&p, 1, 100);
    if (r > 0) return true;
    if (r < 0) return false;
  }
  return false;
}

}  // namespace

int ListenOnLoopback(int& port, int backlog) {
  int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  int one = 1;
  setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
  // A given port is one an earlier server of the test had: its closed
  // connections (made with SO_REUSEPORT alone, as httplib makes them) must
  // not keep this one from it.
  if (port != 0) setsockopt(fd, SOL_SOCKET, SO_REUSEPORT, &one, sizeof one);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  addr.sin_port = htons(static_cast<std::uint16_t>(port));
  socklen_t len = sizeof addr;
  if (bind(fd, reinterpret_cast<sockaddr*>(&addr), len) != 0 || listen(fd, backlog) != 0 ||
      getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) != 0) {
    close(fd);
    throw std::runtime_error("cannot listen on loopback");
  }
  // With port 0, getsockname returns the port the kernel picked.
  port = ntohs(addr.sin_port);
  return fd;
}

void RecordOfferedProtocols(SSL_CTX* tls) { SSL_CTX_set_alpn_select_cb(tls, NoteOfferedProtocols, nullptr); }

// A plain connection keeps ok_ true. The thread-local is cleared before SSL_accept so names from
// an earlier connection on this thread are not kept, and it is copied at once because the next
// connection on the thread overwrites it.
WireConnection::WireConnection(int fd, SSL_CTX* tls, const std::atomic<bool>& stopping)
    : fd_(fd), stopping_(stopping) {
  if (!tls) return;
  ssl_ = SSL_new(tls);
  SSL_set_fd(ssl_, fd_);
  offeredInHandshake.clear();
  ok_ = SSL_accept(ssl_) == 1;
  offeredProtocols_ = offeredInHandshake;
}

WireConnection::~WireConnection() {
  if (ssl_) {
    // A close_notify is sent only after a completed handshake.
    if (ok_) SSL_shutdown(ssl_);
    SSL_free(ssl_);
  }
  close(fd_);
}

bool WireConnection::Fill() {
  char buf[16384];
  // Bytes OpenSSL has already decrypted do not make the socket readable, so polling first would
  // wait although data is there.
  if (!(ssl_ && SSL_pending(ssl_) > 0) && !WaitReadable(fd_, stopping_)) return false;
  int n = ssl_ ? SSL_read(ssl_, buf, sizeof buf) : static_cast<int>(recv(fd_, buf, sizeof buf, 0));
  // 0 means the peer closed; a negative value is an error.
  if (n <= 0) return false;
  pending_.append(buf, static_cast<std::size_t>(n));
  return true;
}

bool WireConnection::ReadLine(std::string& line) {
  std::size_t end;
  while ((end = pending_.find("\r\n")) == std::string::npos) {
    if (!Fill()) return false;
  }
  line = pending_.substr(0, end);
  pending_.erase(0, end + 2);
  return true;
}

bool WireConnection::ReadExactly(std::size_t n, std::string& out) {
  while (pending_.size() < n) {
    if (!Fill()) return false;
  }
  out.append(pending_, 0, n);
  pending_.erase(0, n);
  return true;
}

bool WireConnection::ReadChunkedBody(std::string& body) {
  for (;;) {
    std::string sizeLine;
    if (!ReadLine(sizeLine)) return false;
    // Sizes are hex; strtoul stops at ';', so a chunk extension is ignored, e.g. "1a;x=y" gives
    // 26. Each chunk's data is followed by a CRLF, read into crlf.
    std::size_t size = std::strtoul(sizeLine.c_str(), nullptr, 16);
    if (size == 0) break;
    std::string crlf;
    if (!ReadExactly(size, body) || !ReadLine(crlf)) return false;
  }
  // After the zero-size chunk, trailer lines are skipped up to the empty line.
  std::string trailer;
  do {
    if (!ReadLine(trailer)) return false;
  } while (!trailer.empty());
  return true;
}

bool WireConnection::ReadRequest(RecordedRequest& request) {
  std::string line;
  if (!ReadLine(line)) return false;
  // Target runs from the first space to the last, e.g. "GET /a b HTTP/1.1" gives "/a b".
  std::size_t sp1 = line.find(' '), sp2 = line.rfind(' ');
  if (sp1 == std::string::npos || sp2 <= sp1) return false;
  request.method = line.substr(0, sp1);
  request.target = line.substr(sp1 + 1, sp2 - sp1 - 1);
  request.offeredProtocols = offeredProtocols_;
  while (ReadLine(line)) {
    if (line.empty()) break;
    std::size_t colon = line.find(':');
    // A line without a colon becomes a header whose name is the whole line and whose value is
    // empty.
    std::string value = colon == std::string::npos ? "" : line.substr(colon + 1);
    value.erase(0, value.find_first_not_of(" \t") == std::string::npos ? value.size()
                                                                       : value.find_first_not_of(" \t"));
    request.headers.emplace_back(line.substr(0, colon), value);
  }
  // The loop reaches an empty line only at the blank line ending the headers; a failed read leaves
  // the last, non-empty line in place.
  if (!line.empty()) return false;
  // The interim reply goes out before the body is read, so a client waiting for it sends the body.
  if (request.Header("Expect") == "100-continue") WriteAll("HTTP/1.1 100 Continue\r\n\r\n");
  if (strcasecmp(request.Header("Transfer-Encoding").c_str(), "chunked") == 0) {
    return ReadChunkedBody(request.body);
  }
  // A length strtoul cannot parse gives 0, an empty body.
  std::size_t length = std::strtoul(request.Header("Content-Length").c_str(), nullptr, 10);
  return ReadExactly(length, request.body);
}

// Loops because SSL_write and send may take only part; MSG_NOSIGNAL turns a closed peer into an
// error instead of SIGPIPE.
bool WireConnection::WriteAll(const std::string& data) {
  std::size_t done = 0;
  while (done < data.size()) {
    int n = ssl_ ? SSL_write(ssl_, data.data() + done, static_cast<int>(data.size() - done))
                 : static_cast<int>(send(fd_, data.data() + done, data.size() - done, MSG_NOSIGNAL));
    if (n <= 0) return false;
    done += static_cast<std::size_t>(n);
  }
  return true;
}

bool WireConnection::WriteReply(const CannedReply& reply, bool headOnly) {
  std::string out = "HTTP/1.1 " + std::to_string(reply.status) + " " + ReasonPhrase(reply.status) + "\r\n";
  for (const auto& [name, value] : reply.headers) out += name + ": " + value + "\r\n";
  // The length is the body's even for a HEAD reply, whose body is left out.
  out += "Content-Length: " + std::to_string(reply.body.size()) + "\r\n\r\n";
  if (!headOnly) out += reply.body;
  return WriteAll(out);
}

}  // namespace zorvek::test
