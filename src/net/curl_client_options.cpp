// Option, information and switch operations of CurlHttpClient.
#include <cstring>

#include "net/curl_http_client.h"
#include "net/curl_transfer.h"

namespace zorvek {

// curl_easy_setopt takes a variable argument list, so each overload fixes the argument type the
// option reads: a long for numeric options and a pointer for object and callback options.
CURLcode CurlHttpClient::SetOption(CURLoption option, long value) {
  return curl_easy_setopt(GetHandle(), option, value);
}

CURLcode CurlHttpClient::SetOption(CURLoption option, const void* value) {
  return curl_easy_setopt(GetHandle(), option, value);
}

// Options ending in _LARGE read a curl_off_t, so this overload keeps such values from being passed
// as a long of a different width.
CURLcode CurlHttpClient::SetOptionInt64(CURLoption option, curl_off_t value) {
  return curl_easy_setopt(GetHandle(), option, value);
}

// An empty text passes a null pointer, which resets a string option to libcurl's default. libcurl
// copies string options, so `text` may be destroyed after the call.
CURLcode CurlHttpClient::SetOptionText(CURLoption option, const Text& text) {
  return curl_easy_setopt(GetHandle(), option, text.empty() ? nullptr : text.c_str());
}

CURLcode CurlHttpClient::SetOptionBytes(CURLoption option, const Bytes& bytes) {
  return curl_easy_setopt(GetHandle(), option, bytes.empty() ? nullptr : bytes.data());
}

CURLcode CurlHttpClient::Perform() { return curl_easy_perform(GetHandle()); }

// A failed query reads as 0 and cannot be told apart from a real zero. The long result is narrowed
// to 32 bits.
std::int32_t CurlHttpClient::GetInfoInt(CURLINFO info) const {
  long value = 0;
  if (curl_easy_getinfo(GetHandle(), info, &value) != CURLE_OK) return 0;
  return static_cast<std::int32_t>(value);
}

double CurlHttpClient::GetInfoDouble(CURLINFO info) const {
  double value = 0.0;
  if (curl_easy_getinfo(GetHandle(), info, &value) != CURLE_OK) return 0.0;
  return value;
}

// A failed query and a null string from libcurl both give an empty text.
Text CurlHttpClient::GetInfoText(CURLINFO info) const {
  char* value = nullptr;
  if (curl_easy_getinfo(GetHandle(), info, &value) != CURLE_OK || !value) return "";
  return value;
}

// `out` is cleared only when libcurl returned a list, so after a failure it keeps its earlier
// contents. The list is freed once its strings are copied, and null entries are skipped.
CURLcode CurlHttpClient::GetInfoList(CURLINFO info, std::vector<Text>& out) const {
  curl_slist* list = nullptr;
  CURLcode code = curl_easy_getinfo(GetHandle(), info, &list);
  if (!list) return code;
  out.clear();
  for (curl_slist* node = list; node; node = node->next) {
    if (node->data) out.emplace_back(node->data);
  }
  curl_slist_free_all(list);
  return code;
}

// The result is read as an int count followed by a pointer to that many words. A negative count
// gives an empty `out`, and a null item pointer leaves `count` zeros. The block is not freed here.
CURLcode CurlHttpClient::GetInfoArray(CURLINFO info, std::vector<std::intptr_t>& out) const {
  struct CountedBlock {
    int count;
    std::intptr_t* items;
  };
  CountedBlock* block = nullptr;
  CURLcode code = curl_easy_getinfo(GetHandle(), info, &block);
  if (!block) return code;
  out.assign(block->count > 0 ? static_cast<std::size_t>(block->count) : 0, 0);
  if (block->items) std::memcpy(out.data(), block->items, out.size() * sizeof(std::intptr_t));
  return code;
}

// The view is copied into a Text because it may lack a terminating zero. Length 0 makes libcurl
// measure the input with strlen, so escaping stops at the first zero byte.
Text CurlHttpClient::UrlEscape(std::string_view text) const {
  if (text.empty()) return "";
  Text input(text);
  char* escaped = curl_easy_escape(GetHandle(), input.c_str(), 0);
  if (!escaped) return "";
  Text result = escaped;
  curl_free(escaped);
  return result;
}

Text CurlHttpClient::UrlUnescape(std::string_view text) const {
  if (text.empty()) return "";
  Text input(text);
  char* plain = curl_easy_unescape(GetHandle(), input.c_str(), 0, nullptr);
  if (!plain) return "";
  Text result = plain;  // up to its first zero byte
  curl_free(plain);
  return result;
}

CURLcode CurlHttpClient::SetGzip(bool on) {
  return curl_easy_setopt(GetHandle(), CURLOPT_ACCEPT_ENCODING, on ? "gzip" : nullptr);
}

// An empty `lines` sets a null list, which removes every custom header. The new list is owned
// twice: by headerList_, and by the Transfer's appliedList. A client sharing the handle can
// therefore close, and the list stays alive while the handle still points at it.
CURLcode CurlHttpClient::ApplyHeaders(const std::vector<Text>& lines) {
  curl_slist* list = nullptr;
  for (const Text& line : lines) {
    if (line.empty()) continue;
    curl_slist* grown = curl_slist_append(list, line.c_str());
    if (!grown) break;  // out of memory: send the lines that made it
    list = grown;
  }
  headerList_ = list ? std::shared_ptr<curl_slist>(list, curl_slist_free_all) : nullptr;
  CURLcode code = curl_easy_setopt(GetHandle(), CURLOPT_HTTPHEADER, list);
  if (transfer_) transfer_->appliedList = headerList_;
  return code;
}

// Host level 2 makes libcurl check the name in the certificate. Only the host setting's result is
// returned.
CURLcode CurlHttpClient::SetSslVerify(bool peer, bool host) {
  curl_easy_setopt(GetHandle(), CURLOPT_SSL_VERIFYPEER, peer ? 1L : 0L);
  return curl_easy_setopt(GetHandle(), CURLOPT_SSL_VERIFYHOST, host ? 2L : 0L);
}

void CurlHttpClient::SetFollowLocation(bool on) {
  curl_easy_setopt(GetHandle(), CURLOPT_FOLLOWLOCATION, on ? 1L : 0L);
}

// The same bound is also stored on the write holder when the client has one.
void CurlHttpClient::SetBodyLimit(std::int64_t bytes) {
  curl_easy_setopt(GetHandle(), CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(bytes));
  if (CallbackHolder* body = Holder(&Transfer::writeHolder)) body->limit = bytes;
}

// Only the total time-out's result is returned. A failure to set the connect time-out goes
// unreported.
bool CurlHttpClient::SetTimeoutsMs(std::int32_t connect, std::int32_t total) {
  curl_easy_setopt(GetHandle(), CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(connect));
  return curl_easy_setopt(GetHandle(), CURLOPT_TIMEOUT_MS, static_cast<long>(total)) == CURLE_OK;
}

bool CurlHttpClient::SetTimeouts(std::int32_t connect, std::int32_t total) {
  curl_easy_setopt(GetHandle(), CURLOPT_CONNECTTIMEOUT, static_cast<long>(connect));
  return curl_easy_setopt(GetHandle(), CURLOPT_TIMEOUT, static_cast<long>(total)) == CURLE_OK;
}

// `kind` is handed to libcurl as its CURL_HTTP_VERSION value. Any kind outside 1..3 changes
// nothing and reports success.
bool CurlHttpClient::SetHttpVersion(std::int32_t kind) {
  if (kind < 1 || kind > 3) return true;
  return curl_easy_setopt(GetHandle(), CURLOPT_HTTP_VERSION, static_cast<long>(kind)) == CURLE_OK;
}

CURLcode CurlHttpClient::SetNoBody(bool on) { return curl_easy_setopt(GetHandle(), CURLOPT_NOBODY, on ? 1L : 0L); }

bool CurlHttpClient::SetProxy(std::string_view address, std::int32_t kind, std::string_view user,
                              std::string_view password) {
  static const char* const kPrefixes[] = {"Http://", "Socks4://", "Socks5://", "Socks4a://", "Socks5h://"};
  if (kind < 1 || kind > 5) {
    return curl_easy_setopt(GetHandle(), CURLOPT_PROXY, static_cast<char*>(nullptr)) == CURLE_OK;
  }
  Text proxy = Text(kPrefixes[kind - 1]) + Text(user) + ":" + Text(password) + "@" + Text(address);
  return curl_easy_setopt(GetHandle(), CURLOPT_PROXY, proxy.c_str()) == CURLE_OK;
}

}  // namespace zorvek
