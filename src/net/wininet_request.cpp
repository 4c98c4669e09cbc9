#include "net/wininet_request.h"

#include <curl/curl.h>

#include <mutex>

#include "net/cookie_merge.h"
#include "net/header_names.h"
#include "net/network_settings.h"
#include "net/text_blanks.h"
#include "net/url_parts.h"
#include "net/wininet_headers.h"

namespace zorvek {
namespace {

// The response header block is read into a buffer of this size, its
// terminating zero included; a longer block is not read.
constexpr std::size_t kResponseHeaderLimit = 5000;
// WinINet's own waiting limits: connecting, and silence while receiving.
constexpr long kConnectTimeoutSeconds = 60;
constexpr long kSilenceTimeoutSeconds = 60;

// Stands for WinINet's process-wide cookie store: requests made without
// caller cookies read and write it.
CURLSH* ProcessCookieStore() {
  static std::mutex mutex;
  static CURLSH* share = [] {
    CURLSH* s = curl_share_init();
    curl_share_setopt(s, CURLSHOPT_SHARE, CURL_LOCK_DATA_COOKIE);
    curl_share_setopt(s, CURLSHOPT_LOCKFUNC, +[](CURL*, curl_lock_data, curl_lock_access, void*) { mutex.lock(); });
    curl_share_setopt(s, CURLSHOPT_UNLOCKFUNC, +[](CURL*, curl_lock_data, void*) { mutex.unlock(); });
    return s;
  }();
  return share;
}

struct Transfer {
  Bytes body;
  Text headerBlock;  // header lines of the latest response
};

size_t OnBody(char* data, size_t size, size_t count, void* user) {
  Bytes& body = static_cast<Transfer*>(user)->body;
  body.insert(body.end(), data, data + size * count);
  return size * count;
}

size_t OnHeaderLine(char* data, size_t size, size_t count, void* user) {
  Text& block = static_cast<Transfer*>(user)->headerBlock;
  std::string_view line(data, size * count);
  if (line.substr(0, 5) == "HTTP/") block.clear();  // a new response of the transfer
  block.append(line);
  return size * count;
}

int OnConnected(void* user, char*, char*, int, int) {
  const auto& connected = *static_cast<const std::function<bool()>*>(user);
  return connected() ? CURL_PREREQFUNC_OK : CURL_PREREQFUNC_ABORT;
}

bool IsHttps(std::string_view url) {
  Text head(url.substr(0, 8));
  for (char& c : head) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  return head == "https://";
}

bool HasHeaderLine(const std::vector<Text>& lines, std::string_view name) {
  for (const Text& line : lines) {
    std::size_t colon = line.find(':');
    if (colon == name.size() && ContainsIgnoreCase(line.substr(0, colon), name)) return true;
  }
  return false;
}

// The block goes out as it is: libcurl's own Accept, Content-Type and Expect
// lines are switched off where the block has none of its own. Every CR and
// LF ends a line, whatever byte precedes it: libcurl would send a break left
// inside one element as a line of its own.
curl_slist* BuildHeaderList(const Text& headers) {
  std::vector<Text> lines = SplitAtLineBreaks(headers);
  curl_slist* list = nullptr;
  for (const Text& line : lines) {
    if (!line.empty()) list = curl_slist_append(list, line.c_str());
  }
  for (const char* name : {"Accept", "Content-Type", "Expect"}) {
    if (!HasHeaderLine(lines, name)) list = curl_slist_append(list, (Text(name) + ":").c_str());
  }
  return list;
}

void SetMethodAndBody(CURL* curl, int methodIndex, const Bytes& body) {
  if (methodIndex == 0) {
    curl_easy_setopt(curl, CURLOPT_HTTPGET, 1L);
    return;
  }
  if (methodIndex == 2) {
    curl_easy_setopt(curl, CURLOPT_NOBODY, 1L);
    return;
  }
  if (methodIndex == 1 || !body.empty()) {
    curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size()));
    curl_easy_setopt(curl, CURLOPT_COPYPOSTFIELDS, body.empty() ? "" : reinterpret_cast<const char*>(body.data()));
  }
  if (methodIndex != 1) curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST, WinInetMethodName(methodIndex));
}

// libcurl takes the agent as one header value: a block whose agent text
// runs over several lines sends only its first line as the agent.
Text FirstLine(const Text& text) { return text.substr(0, text.find_first_of("\r\n")); }

void SetConnection(CURL* curl, const WinInetRequestOptions& o, const Text& agent) {
  bool https = IsHttps(o.url);
  Text target = Text(https ? "https://" : "http://") + UrlGetHost(o.url) + ":" +
                std::to_string(UrlGetPort(o.url)) + UrlGetPath(o.url);
  curl_easy_setopt(curl, CURLOPT_URL, target.c_str());
  curl_easy_setopt(curl, CURLOPT_USERAGENT, FirstLine(agent).c_str());
  curl_easy_setopt(curl, CURLOPT_PROXY, o.proxy.empty() ? "" : o.proxy.c_str());
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  // The request is HTTP/1.1 over TLS too: under HTTP/2 header names arrive
  // lower-cased and the case-sensitive Set-Cookie collection would miss them.
  curl_easy_setopt(curl, CURLOPT_HTTP_VERSION, static_cast<long>(CURL_HTTP_VERSION_1_1));
  curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, o.noRedirect ? 0L : 1L);
  curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, kConnectTimeoutSeconds);
  curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
  curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, kSilenceTimeoutSeconds);
  if (o.timeLimit.count() > 0) curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, static_cast<long>(o.timeLimit.count()));
  if (o.connected) {
    curl_easy_setopt(curl, CURLOPT_PREREQFUNCTION, OnConnected);
    curl_easy_setopt(curl, CURLOPT_PREREQDATA, &o.connected);
  }
  if (!o.cookies) {
    curl_easy_setopt(curl, CURLOPT_SHARE, ProcessCookieStore());
    curl_easy_setopt(curl, CURLOPT_COOKIEFILE, "");
  }
  ApplyNetworkSettings(curl);
}

void TakeResponse(WinInetRequestOptions& o, const Transfer& transfer) {
  bool readable = transfer.headerBlock.size() + 1 <= kResponseHeaderLimit;
  o.responseHeaders = readable ? transfer.headerBlock : Text();
  o.receivedCookies = readable ? CollectSetCookies(transfer.headerBlock) : Text();
  if (o.mergeCookies && o.cookies) {
    MergeCookies(*o.cookies, o.receivedCookies);
    o.receivedCookies = *o.cookies;
  }
}

}  // namespace

const char* WinInetMethodName(int methodIndex) {
  static const char* const kNames[] = {"GET", "POST", "HEAD", "PUT", "OPTIONS", "DELETE", "TRACE", "CONNECT"};
  if (methodIndex < 0 || methodIndex > 7) return kNames[0];
  return kNames[methodIndex];
}

Bytes SendWinInetRequest(WinInetRequestOptions& o) {
  if (o.normaliseHeaderNames) o.headers = NormalizeHeaderNames(o.headers);
  int methodIndex = (o.methodIndex < 0 || o.methodIndex > 7) ? 0 : o.methodIndex;
  Text agent = WinInetAgentText(o.headers);
  CURL* curl = curl_easy_init();
  if (!curl) return {};
  SetConnection(curl, o, agent);
  if (o.completeHeaders) CompleteWinInetHeaders(o.headers, o.url, methodIndex);
  AppendCookieLine(o.headers, o.cookies);
  if (methodIndex != 0 && o.postBytes.empty()) o.postBytes = ToBytes(o.postText);
  SetMethodAndBody(curl, methodIndex, methodIndex == 0 ? Bytes() : o.postBytes);
  curl_slist* headerList = BuildHeaderList(o.headers);
  curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headerList);
  Transfer transfer;
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, OnBody);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &transfer);
  curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, OnHeaderLine);
  curl_easy_setopt(curl, CURLOPT_HEADERDATA, &transfer);
  curl_easy_perform(curl);  // a failure leaves what arrived, as a failed read would
  curl_easy_cleanup(curl);
  curl_slist_free_all(headerList);
  TakeResponse(o, transfer);
  return transfer.body;
}

Bytes SendWinInetRequest(std::string_view url, int methodIndex, std::string_view postText,
                         std::chrono::milliseconds timeLimit, std::function<bool()> connected) {
  WinInetRequestOptions options;
  options.url = Text(url);
  options.methodIndex = methodIndex;
  options.postText = Text(postText);
  options.timeLimit = timeLimit;
  options.connected = std::move(connected);
  return SendWinInetRequest(options);
}

}  // namespace zorvek
