#include "app/url_download.h"

#include "net/curl_http_client.h"
#include "net/curl_request.h"
#include "platform/whole_file.h"

namespace zorvek {

namespace {

bool IsSuccessStatus(std::int32_t status) { return status >= 200 && status < 300; }

// The body's way to its file: straight on as it arrives, up to the bound.
struct BoundedFile {
  platform::StagedFile& file;
  std::int64_t room;
};

size_t WriteToFile(char* data, size_t size, size_t count, void* user) {
  auto& sink = *static_cast<BoundedFile*>(user);
  auto n = static_cast<std::int64_t>(size * count);
  // Taking fewer bytes than offered ends the transfer with libcurl's write error.
  if (n > sink.room) return 0;
  sink.room -= n;
  return sink.file.Append({reinterpret_cast<const std::uint8_t*>(data), size * count}) ? size * count : 0;
}

}  // namespace

bool DownloadUrlToFile(const Text& url, const Text& path, std::int64_t bodyLimit) {
  CurlHttpClient client;
  InitCurlHttpClient(client);
  client.SetFollowLocation(true);
  client.SetTimeouts(kUrlDownloadTimeoutSeconds, kUrlDownloadTimeoutSeconds);
  client.SetBodyLimit(bodyLimit);
  client.Open(Text("GET"), url);
  platform::StagedFile file(path);
  BoundedFile sink{file, bodyLimit};
  curl_easy_setopt(client.GetHandle(), CURLOPT_WRITEFUNCTION, WriteToFile);
  curl_easy_setopt(client.GetHandle(), CURLOPT_WRITEDATA, &sink);
  bool received = client.SendText() && IsSuccessStatus(client.GetStatusCode());
  client.Release();
  return received && file.Commit();
}

}  // namespace zorvek
