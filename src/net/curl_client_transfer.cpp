// Request and transfer operations of CurlHttpClient.
#include "net/curl_http_client.h"
#include "net/curl_transfer.h"
#include "net/text_blanks.h"

namespace zorvek {

bool CurlHttpClient::Open(const std::optional<Text>& method, std::string_view url, bool resetHeaders) {
  if (resetHeaders) {
    requestHeaders_->clear();
    ApplyHeaders(*requestHeaders_);
  }
  Reset(true);
  CURLcode postCode = CURLE_OK;
  if (!method || *method == "GET") {
    postCode = curl_easy_setopt(GetHandle(), CURLOPT_POST, 0L);
  } else if (*method == "POST") {
    postCode = curl_easy_setopt(GetHandle(), CURLOPT_POST, 1L);
  }
  CURLcode urlCode = curl_easy_setopt(GetHandle(), CURLOPT_URL, Text(url).c_str());
  return urlCode == CURLE_OK && postCode == CURLE_OK;
}

void CurlHttpClient::AddHeader(std::string_view name, std::string_view value) {
  requestHeaders_->push_back(Text(name) + ": " + Text(value));
}

void CurlHttpClient::SetHeaders(Text& block) {
  // Dropping every LF CR pair joins runs of line ends, so no empty line
  // stays between two header lines.
  Text joined;
  for (std::size_t i = 0; i < block.size(); ++i) {
    if (block[i] == '\n' && i + 1 < block.size() && block[i + 1] == '\r') {
      ++i;
      continue;
    }
    joined += block[i];
  }
  block = joined;
  // libcurl sends a line break left inside one line as a line of its own:
  // every CR and LF ends a line, whatever byte precedes it.
  *requestHeaders_ = SplitAtLineBreaks(TrimBlanks(block));
}

bool CurlHttpClient::SendText(std::string_view body) { return Send(body.data(), body.size()); }

bool CurlHttpClient::SendBytes(const Bytes& body) { return Send(body.data(), body.size()); }

bool CurlHttpClient::Send(const void* body, std::size_t size) {
  CURL* handle = GetHandle();
  ApplyHeaders(*requestHeaders_);
  if (size > 0) {
    curl_easy_setopt(handle, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(size));
    curl_easy_setopt(handle, CURLOPT_COPYPOSTFIELDS, static_cast<const char*>(body));
  }
  if (autoCookies_ == 1) {
    Text cookies = GetOrSetCookies("", false);
    if (!cookies.empty()) curl_easy_setopt(handle, CURLOPT_COOKIE, cookies.c_str());
  }
  CURLcode code = curl_easy_perform(handle);
  // Every Set-Cookie line that arrived counts, redirect responses and
  // failed transfers included.
  if (autoCookies_ == 1) cookieJar_.MergeSetCookie(GetResponseHeaders());
  return code == CURLE_OK;
}

}  // namespace zorvek
