#include "engine/public_ip.h"

#include <curl/curl.h>

#include <memory>
#include <mutex>

#include "core/text_cut.h"

namespace zorvek {

namespace {

// A machine without this page must still start quickly.
constexpr long kConnectTimeoutMs = 2000;
constexpr long kTotalTimeoutMs = 4000;

std::mutex urlMutex;
Text pageUrl = "https://ip.tool.chinaz.com/";

std::size_t AppendBody(char* data, std::size_t size, std::size_t count, void* out) {
  static_cast<Text*>(out)->append(data, size * count);
  return size * count;
}

struct EasyCleanup {
  void operator()(CURL* curl) const { curl_easy_cleanup(curl); }
};

// The whole page, or empty on any failure.
Text ReadPage(const Text& url) {
  std::unique_ptr<CURL, EasyCleanup> curl(curl_easy_init());
  if (!curl) return {};
  Text body;
  curl_easy_setopt(curl.get(), CURLOPT_URL, url.c_str());
  curl_easy_setopt(curl.get(), CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(curl.get(), CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(curl.get(), CURLOPT_CONNECTTIMEOUT_MS, kConnectTimeoutMs);
  curl_easy_setopt(curl.get(), CURLOPT_TIMEOUT_MS, kTotalTimeoutMs);
  curl_easy_setopt(curl.get(), CURLOPT_WRITEFUNCTION, AppendBody);
  curl_easy_setopt(curl.get(), CURLOPT_WRITEDATA, &body);
  return curl_easy_perform(curl.get()) == CURLE_OK ? body : Text();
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
  Text page = ReadPage(url);
  return GetTextBetween(page, "<dd class=\"fz24\">", "</dd>");
}

}  // namespace zorvek
