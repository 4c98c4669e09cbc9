#include "engine/public_ip.h"

#include <mutex>

#include "core/text_cut.h"
#include "net/curl_http_client.h"
#include "net/curl_request.h"

namespace zorvek {

namespace {

// A machine without this page must still start quickly.
constexpr std::int32_t kConnectTimeoutMs = 2000;
constexpr std::int32_t kTotalTimeoutMs = 4000;

std::mutex urlMutex;
Text pageUrl = "https://ip.tool.chinaz.com/";

// The whole page as it came, or empty when nothing could be read.
Text ReadPage(const Text& url) {
  CurlHttpClient client;
  InitCurlHttpClient(client);
  client.SetFollowLocation(true);
  client.SetTimeoutsMs(kConnectTimeoutMs, kTotalTimeoutMs);
  client.Open(Text("GET"), url);
  client.SendText();
  Text page = ToText(client.GetResponseBytes());
  client.Release();
  return page;
}

}  // namespace

Text PublicIpPageUrl() {
  std::lock_guard lock(urlMutex);
  return pageUrl;
}

void SetPublicIpPageUrl(const Text& url) {
  std::lock_guard lock(urlMutex);
  pageUrl = url;
}

Text LookUpPublicIp() {
  Text url = PublicIpPageUrl();
  if (url.empty()) return {};
  return GetTextBetween(ReadPage(url), "<dd class=\"fz24\">", "</dd>");
}

}  // namespace zorvek
