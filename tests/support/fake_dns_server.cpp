#include "support/fake_dns_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <optional>
#include <utility>

namespace zorvek::test {

namespace {

// A classic DNS message over UDP is at most 512 bytes; anything longer is
// refused, as is every message that is not one plain query.
constexpr std::size_t kMaxMessage = 512;
constexpr std::size_t kHeaderSize = 12;
constexpr int kTypeA = 1;
constexpr int kClassIn = 1;
constexpr int kServFail = 2;
constexpr int kNxDomain = 3;
constexpr int kPollMs = 100;  // how soon the thread sees its owner go

int U16(const std::string& bytes, std::size_t at) {
  return (static_cast<unsigned char>(bytes[at]) << 8) | static_cast<unsigned char>(bytes[at + 1]);
}

void PutU16(std::string& bytes, int value) {
  bytes.push_back(static_cast<char>((value >> 8) & 0xff));
  bytes.push_back(static_cast<char>(value & 0xff));
}

char Lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

struct Question {
  std::string name;     // lower case, dotted, no trailing dot
  std::size_t end = 0;  // just past the question's class
  int type = 0;
};

// The one question of a query: plain labels (no compression), class IN.
std::optional<Question> ReadQuestion(const std::string& query) {
  Question question;
  std::size_t at = kHeaderSize;
  while (true) {
    if (at >= query.size()) return std::nullopt;
    const std::size_t length = static_cast<unsigned char>(query[at++]);
    if (length == 0) break;
    if (length > 63 || at + length > query.size() || question.name.size() + length > 253) return std::nullopt;
    if (!question.name.empty()) question.name.push_back('.');
    for (std::size_t i = 0; i < length; ++i) question.name.push_back(Lower(query[at + i]));
    at += length;
  }
  if (at + 4 > query.size() || U16(query, at + 2) != kClassIn) return std::nullopt;
  question.type = U16(query, at);
  question.end = at + 4;
  return question;
}

}  // namespace

FakeDnsServer::FakeDnsServer(std::string name, std::string ipv4, std::string listenAddress) : name_(std::move(name)) {
  if (inet_pton(AF_INET, ipv4.c_str(), address_) != 1) {
    bindError_ = "not an IPv4 address: " + ipv4;
    return;
  }
  socket_ = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  sockaddr_in local{};
  local.sin_family = AF_INET;
  local.sin_port = htons(53);
  inet_pton(AF_INET, listenAddress.c_str(), &local.sin_addr);
  if (socket_ < 0 || bind(socket_, reinterpret_cast<sockaddr*>(&local), sizeof local) != 0) {
    bindError_ = "cannot listen on " + listenAddress + ":53 (UDP): " + std::strerror(errno);
    if (socket_ >= 0) close(socket_);
    socket_ = -1;
    return;
  }
  thread_ = std::thread([this] { Serve(); });
}

FakeDnsServer::~FakeDnsServer() {
  stopping_ = true;
  if (thread_.joinable()) thread_.join();
  if (socket_ >= 0) close(socket_);
}

void FakeDnsServer::Serve() {
  while (!stopping_) {
    pollfd ready{socket_, POLLIN, 0};
    if (poll(&ready, 1, kPollMs) <= 0) continue;
    char buffer[kMaxMessage + 1];
    sockaddr_in peer{};
    socklen_t peerSize = sizeof peer;
    const ssize_t got = recvfrom(socket_, buffer, sizeof buffer, MSG_DONTWAIT,
                                 reinterpret_cast<sockaddr*>(&peer), &peerSize);
    if (got <= 0 || static_cast<std::size_t>(got) > kMaxMessage) continue;
    const std::string reply = Answer(std::string(buffer, static_cast<std::size_t>(got)));
    if (reply.empty()) continue;
    sendto(socket_, reply.data(), reply.size(), 0, reinterpret_cast<sockaddr*>(&peer), peerSize);
  }
}

// The reply to `query`, or nothing for a message that is no plain query of
// one question (an EDNS record in the additional section is let by and
// left out of the reply).
std::string FakeDnsServer::Answer(const std::string& query) {
  if (query.size() < kHeaderSize) return {};
  const int flags = U16(query, 2);
  const bool isQuery = (flags & 0x8000) == 0 && ((flags >> 11) & 0xf) == 0;
  if (!isQuery || U16(query, 4) != 1 || U16(query, 6) != 0 || U16(query, 8) != 0 || U16(query, 10) > 1) return {};
  const std::optional<Question> question = ReadQuestion(query);
  if (!question) return {};

  const bool ours = question->name == name_;
  const bool answersAddress = ours && up_ && question->type == kTypeA;
  // The name has no record of any other type (AAAA included) while it is up.
  int code = 0;
  if (!ours) {
    code = kNxDomain;
  } else if (!up_) {
    code = kServFail;
    ++failedLookups_;
  }

  std::string reply = query.substr(0, 2);
  PutU16(reply, 0x8000 | 0x0400 | (flags & 0x0100) | 0x0080 | code);  // answer, authoritative, RD, RA
  PutU16(reply, 1);
  PutU16(reply, answersAddress ? 1 : 0);
  PutU16(reply, 0);
  PutU16(reply, 0);
  reply.append(query, kHeaderSize, question->end - kHeaderSize);
  if (answersAddress) {
    PutU16(reply, 0xc000 | kHeaderSize);  // the question's name
    PutU16(reply, kTypeA);
    PutU16(reply, kClassIn);
    PutU16(reply, 0);  // TTL 0: nothing between the engine and this server keeps the answer
    PutU16(reply, 0);
    PutU16(reply, 4);
    reply.append(reinterpret_cast<const char*>(address_), 4);
  }
  return reply;
}

}  // namespace zorvek::test
