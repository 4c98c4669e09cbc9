// Resolver tests talk to the services' real host names, which the routed
// fake HTTPS server answers on loopback; each test starts with no routes and
// no recorded requests, and with the state fields the resolvers write empty.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "net/curl_request.h"
#include "state/program_state.h"
#include "support/fake_web_server.h"

namespace zorvek::test {

class ResolverTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    PrepareTestNetwork();
    InitCurlGlobal();
  }
  void SetUp() override {
    Web().Clear();
    State().resolvedReferer.clear();
    State().feishuCookies.clear();
    State().museDeviceId.clear();
  }
  static FakeWebServer& Web() { return RoutedServer(Scheme::kHttps); }
  static void Answer(const std::string& path, std::string body, HeaderLines headers = {}) {
    Web().Reply(path, {.status = 200, .headers = std::move(headers), .body = std::move(body)});
  }
  static std::vector<RecordedRequest> Sent() { return Web().Requests(); }
};

}  // namespace zorvek::test
