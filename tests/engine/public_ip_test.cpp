#include "engine/public_ip.h"

#include <gtest/gtest.h>

#include "support/fake_web_server.h"

namespace zorvek {
namespace {

test::CannedReply Page(std::string body) {
  test::CannedReply reply;
  reply.body = std::move(body);
  return reply;
}

class PublicIp : public ::testing::Test {
 protected:
  void TearDown() override { SetPublicIpPageUrl(""); }
  test::FakeWebServer server_;
};

TEST_F(PublicIp, AddressIsCutFromThePage) {
  server_.Reply("/ip", Page("<dl><dd class=\"fz24\">198.51.100.23</dd><dd class=\"fz24\">x</dd></dl>"));
  SetPublicIpPageUrl(server_.Url("/ip"));
  EXPECT_EQ(LookUpPublicIp(), "198.51.100.23");
}

TEST_F(PublicIp, PageWithoutTheMarkersOrNoPageGivesEmpty) {
  server_.Reply("/ip", Page("<dd class=\"fz20\">198.51.100.23</dd>"));
  SetPublicIpPageUrl(server_.Url("/ip"));
  EXPECT_EQ(LookUpPublicIp(), "");
  SetPublicIpPageUrl(server_.Url("/missing"));
  EXPECT_EQ(LookUpPublicIp(), "");
  SetPublicIpPageUrl("");
  EXPECT_EQ(LookUpPublicIp(), "");
}

// A page that never answers must not hold the start-up for long: the
// look-up gives up on its own and gives an empty text.
TEST_F(PublicIp, SilentPageGivesEmpty) {
  test::SilentServer silent;
  SetPublicIpPageUrl(silent.Url("/"));
  EXPECT_EQ(LookUpPublicIp(), "");
}

}  // namespace
}  // namespace zorvek
