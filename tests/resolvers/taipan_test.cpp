#include <gtest/gtest.h>

#include "resolvers/resolver_fixture.h"
#include "resolvers/share_resolvers.h"

namespace zorvek {
namespace {

using test::CannedReply;
using test::RecordedRequest;

class TaipanResolver : public test::ResolverTest {
 protected:
  // The token API serves both the challenge and the token, told apart by the action.
  static void AnswerToken(const std::string& challengeReply, const std::string& tokenReply) {
    Web().Handle("/api_v2/token", [=](const RecordedRequest& r) {
      return CannedReply{.status = 200, .headers = {},
                         .body = r.body == "action=challenge" ? challengeReply : tokenReply};
    });
  }
};

TEST_F(TaipanResolver, ChallengeTokenAndDownloadRequest) {
  // Only the challenge reply is unescaped before it is parsed: its %u0041
  // becomes A, while the token's stays as the service wrote it.
  AnswerToken(R"({"status":1,"data":"q+r/s= t%u0041"})", R"({"status":1,"data":"tok%u0041"})");
  Answer("/api_v2/file", R"({"status":1,"data":"https:\/\/dl.tmp.test\/f\/6123abc?s=1"})");
  EXPECT_EQ(ResolveTaipanShare("https://tmp.link/f/6123abc"), "https://dl.tmp.test/f/6123abc?s=1");

  std::vector<RecordedRequest> sent = Sent();
  ASSERT_EQ(sent.size(), 3u);
  const char* paths[] = {"/api_v2/token", "/api_v2/token", "/api_v2/file"};
  const char* bodies[] = {
      "action=challenge",
      "action=token&captcha=q%2Br%2Fs%3D+tA&token=",
      "action=download_req&ukey=6123abc&token=tok%u0041&captcha=q%2Br%2Fs%3D+tA",
  };
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(sent[i].method, "POST");
    EXPECT_EQ(sent[i].Header("Host"), "tmp-api.vx-cdn.com");
    EXPECT_EQ(sent[i].target, paths[i]);
    EXPECT_EQ(sent[i].body, bodies[i]);
    EXPECT_EQ(sent[i].Header("Content-Type"), "application/x-www-form-urlencoded");
  }
}

TEST_F(TaipanResolver, FailedStepsSendEmptyFieldsOnward) {
  AnswerToken("<html>503</html>", R"({"status":0})");
  Answer("/api_v2/file", R"({"status":0,"data":""})");
  EXPECT_EQ(ResolveTaipanShare("https://tmp.link/f/"), "");
  std::vector<RecordedRequest> sent = Sent();
  ASSERT_EQ(sent.size(), 3u);
  EXPECT_EQ(sent[1].body, "action=token&captcha=&token=");
  EXPECT_EQ(sent[2].body, "action=download_req&ukey=&token=&captcha=");
}

}  // namespace
}  // namespace zorvek
