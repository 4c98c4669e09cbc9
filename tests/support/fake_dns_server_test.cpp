// The test DNS server answers its one name as told and nothing malformed.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/fake_dns_server.h"

namespace zorvek::test {
namespace {

// A query with id 0x1234, recursion desired, for `name` and `type`.
std::string Query(const std::string& name, int type) {
  std::string query("\x12\x34\x01\x00\x00\x01\x00\x00\x00\x00\x00\x00", 12);
  std::size_t from = 0;
  while (from <= name.size()) {
    std::size_t dot = name.find('.', from);
    if (dot == std::string::npos) dot = name.size();
    query.push_back(static_cast<char>(dot - from));
    query.append(name, from, dot - from);
    from = dot + 1;
  }
  query.append({'\0', '\0', static_cast<char>(type), '\0', '\1'});
  return query;
}

// Not where the engines of the window tests look names up, so that this
// test and theirs never need port 53 of one address at once.
constexpr char kServerAddress[] = "127.83.0.2";
constexpr int kReplyWaitMs = 20000;

// The first reply of the server to `messages`, sent in their order from one
// socket; empty when none comes. A reply comes at once; the wait allows a
// busy machine and ends with the reply.
std::string FirstReply(const std::vector<std::string>& messages) {
  int fd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  sockaddr_in server{};
  server.sin_family = AF_INET;
  server.sin_port = htons(53);
  inet_pton(AF_INET, kServerAddress, &server.sin_addr);
  for (const std::string& message : messages) {
    sendto(fd, message.data(), message.size(), 0, reinterpret_cast<sockaddr*>(&server), sizeof server);
  }
  pollfd ready{fd, POLLIN, 0};
  std::string reply(1024, '\0');
  ssize_t got = poll(&ready, 1, kReplyWaitMs) == 1 ? recv(fd, reply.data(), reply.size(), 0) : 0;
  close(fd);
  reply.resize(got > 0 ? static_cast<std::size_t>(got) : 0);
  return reply;
}

std::string Ask(const std::string& query) { return FirstReply({query}); }

// Whether the server leaves `message` unanswered. It answers in order, so
// when its first reply is the one to a query sent behind the message,
// nothing answered the message; no wait for a reply that never comes.
bool Unanswered(const std::string& message) {
  std::string probe = Query("share.zorvek.test", 1);
  probe[0] = '\x5a';
  probe[1] = '\xa5';
  return FirstReply({message, probe}).substr(0, 2) == "\x5a\xa5";
}

// The header's response code and answer count; -1 without a reply.
int ResponseCode(const std::string& reply) { return reply.size() < 12 ? -1 : reply[3] & 0xf; }
int Answers(const std::string& reply) { return reply.size() < 12 ? -1 : static_cast<unsigned char>(reply[7]); }

TEST(FakeDnsServer, AnswersItsNameWhileUpFailsItWhileDownAndIgnoresWhatIsMalformed) {
  FakeDnsServer dns("share.zorvek.test", "127.0.0.1", kServerAddress);
  if (!dns.Listening()) GTEST_SKIP() << dns.BindError();

  std::string reply = Ask(Query("Share.Zorvek.TEST", 1));
  ASSERT_GE(reply.size(), 16u);
  EXPECT_EQ(reply.substr(0, 2), "\x12\x34");
  EXPECT_EQ(ResponseCode(reply), 0);
  EXPECT_EQ(Answers(reply), 1);
  EXPECT_EQ(reply.substr(reply.size() - 4), std::string("\x7f\x00\x00\x01", 4));
  reply = Ask(Query("share.zorvek.test", 28));
  EXPECT_EQ(ResponseCode(reply), 0);
  EXPECT_EQ(Answers(reply), 0);
  EXPECT_EQ(ResponseCode(Ask(Query("other.zorvek.test", 1))), 3);
  EXPECT_EQ(dns.FailedLookups(), 0u);

  dns.SetNameUp(false);
  reply = Ask(Query("share.zorvek.test", 1));
  EXPECT_EQ(ResponseCode(reply), 2);
  EXPECT_EQ(Answers(reply), 0);
  EXPECT_EQ(dns.FailedLookups(), 1u);

  std::string response = Query("share.zorvek.test", 1);
  response[2] = '\x81';
  std::string pointer = Query("share.zorvek.test", 1);
  pointer[12] = '\xc0';
  const std::string malformed[] = {"", "\x12\x34", Query("share.zorvek.test", 1).substr(0, 20), response, pointer,
                                   std::string(600, 'x')};
  EXPECT_FALSE(Unanswered(Query("share.zorvek.test", 1)));
  for (const std::string& message : malformed) EXPECT_TRUE(Unanswered(message)) << message.size();
}

}  // namespace
}  // namespace zorvek::test
