#include "app/url_download.h"

#include "net/curl_http_client.h"
#include "net/curl_request.h"
#include "platform/whole_file.h"

namespace zorvek {

namespace {

bool IsSuccessStatus(std::int32_t status) { return status >= 200 && status < 300; }

}  // namespace

bool DownloadUrlToFile(const Text& url, const Text& path) {
  CurlHttpClient client;
  InitCurlHttpClient(client);
  client.SetFollowLocation(true);
  client.SetTimeouts(kUrlDownloadTimeoutSeconds, kUrlDownloadTimeoutSeconds);
  client.Open(Text("GET"), url);
  bool received = client.SendText() && IsSuccessStatus(client.GetStatusCode());
  Bytes body = received ? client.GetResponseBytes() : Bytes();
  client.Release();
  return received && platform::WriteWholeFile(path, body);
}

}  // namespace zorvek
