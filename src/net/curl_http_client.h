// One HTTP transfer object around one libcurl easy handle: body and header
// lines collected in growable buffers, an upload buffer for the read
// callback, request header lines with the libcurl list built from them, and
// a cookie jar.
//
// Calling order for one request: Open, the header lines (SetHeaders or
// AddHeader), SendText or SendBytes, then the response getters. A client
// belongs to the thread that made it.
//
// Copy and AdoptHandle leave two clients sharing one easy handle with its
// holders and buffers; the shared parts are released by the last client
// that lets go of them.
#pragma once

#include <curl/curl.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "core/text.h"
#include "net/callback_holder.h"
#include "net/cookie_jar.h"

namespace zorvek {

class CurlHttpClient {
 public:
  CurlHttpClient();
  ~CurlHttpClient();  // Release
  CurlHttpClient(const CurlHttpClient&) = delete;
  CurlHttpClient& operator=(const CurlHttpClient&) = delete;

  // Lifecycle.
  void Release();
  static std::unique_ptr<CurlHttpClient> Copy(const CurlHttpClient& other);
  bool InitDefault();
  void Close();
  CURL* GetHandle() const;
  void AdoptHandle(CURL* handle);
  CURL* DuplicateHandle() const;  // belongs to the caller
  bool Init(bool followLocation = false, bool noSignal = false);
  void Reset(bool clearOnly = false);
  void Cleanup();

  // Option and information primitives.
  CURLcode SetOption(CURLoption option, long value);
  CURLcode SetOption(CURLoption option, const void* value);
  CURLcode SetOptionInt64(CURLoption option, curl_off_t value);
  CURLcode SetOptionText(CURLoption option, const Text& text);          // empty: none
  CURLcode SetOptionBytes(CURLoption option, const Bytes& bytes);       // empty: none; must outlive use
  CURLcode Perform();
  std::int32_t GetInfoInt(CURLINFO info) const;
  double GetInfoDouble(CURLINFO info) const;
  Text GetInfoText(CURLINFO info) const;
  CURLcode GetInfoList(CURLINFO info, std::vector<Text>& out) const;
  // Counted blocks such as CURLINFO_CERTINFO: the item words in order.
  CURLcode GetInfoArray(CURLINFO info, std::vector<std::intptr_t>& out) const;
  Text UrlEscape(std::string_view text) const;
  Text UrlUnescape(std::string_view text) const;

  // Buffers.
  Bytes GetBodyBytes() const;
  Text GetBodyText() const;
  Bytes GetHeaderBytes() const;
  Text GetHeaderText() const;
  bool SetUploadBytes(const Bytes& bytes);
  bool AppendUploadBytes(const Bytes& bytes);
  GrowBuffer* GetUploadBytes() const;

  // Routines that take the place of the buffers (none gives the buffer back).
  CURLcode SetProgressRoutine(curl_xferinfo_callback routine, void* data = nullptr);
  void SetWriteRoutine(CurlDataRoutine routine, std::int32_t data = 0);
  void SetReadRoutine(CurlDataRoutine routine, std::int32_t data = 0);
  void SetHeaderRoutine(CurlDataRoutine routine, std::int32_t data = 0);

  // Switches.
  CURLcode SetGzip(bool on = false);
  CURLcode ApplyHeaders(const std::vector<Text>& lines);
  CURLcode SetSslVerify(bool peer, bool host = true);
  void SetFollowLocation(bool on);
  // A body longer than `bytes` fails the transfer, whether its length is
  // declared or not, and leaves the body buffer empty.
  void SetBodyLimit(std::int64_t bytes);
  bool SetTimeoutsMs(std::int32_t connect = 15000, std::int32_t total = 120000);
  bool SetTimeouts(std::int32_t connect = 15000, std::int32_t total = 120000);  // seconds
  bool SetHttpVersion(std::int32_t kind = 2);
  CURLcode SetNoBody(bool on);
  // kind 1 Http, 2 Socks4, 3 Socks5, 4 Socks4a, 5 Socks5h; others remove the proxy.
  bool SetProxy(std::string_view address, std::int32_t kind = 1, std::string_view user = {},
                std::string_view password = {});
  void SetAutoCookies(bool on = true) { autoCookies_ = on ? 1 : 0; }

  // Cookies, forwarded to the jar.
  Text GetCookies();
  Text GetOrSetCookies(std::string_view text, bool set);
  bool MergeSetCookieHeaders(std::string_view headers) { return cookieJar_.MergeSetCookie(headers); }
  bool MergeCookies(std::string_view list) { return cookieJar_.Merge(list); }
  Text GetCookie(std::string_view name, bool withName = false) const { return cookieJar_.GetValue(name, withName); }
  bool AddCookies(std::string_view list) { return cookieJar_.Merge(list); }
  bool DeleteCookies(std::string_view names) { return cookieJar_.Delete(names); }

  // Request and response.
  // Method: none or exactly "GET" sets POST off, exactly "POST" sets it on,
  // anything else leaves it as it is.
  bool Open(const std::optional<Text>& method, std::string_view url, bool resetHeaders = true);
  void AddHeader(std::string_view name, std::string_view value);
  void SetHeaders(Text& block);
  bool SendText(std::string_view body = {});
  bool SendBytes(const Bytes& body = {});
  Text GetResponseHeaders() const { return GetHeaderText(); }
  std::int32_t GetStatusCode() const { return GetInfoInt(CURLINFO_RESPONSE_CODE); }
  Bytes GetResponseBytes() const { return GetBodyBytes(); }
  Text GetResponseAnsiText() const;  // UTF-8 body as a GBK text
  Text GetRedirectUrl() const { return GetInfoText(CURLINFO_REDIRECT_URL); }
  double GetTotalTime() const { return GetInfoDouble(CURLINFO_TOTAL_TIME); }
  Text GetEffectiveUrl() const { return GetInfoText(CURLINFO_EFFECTIVE_URL); }
  Text GetPrimaryIp() const { return GetInfoText(CURLINFO_PRIMARY_IP); }
  std::int32_t GetPrimaryPort() const { return GetInfoInt(CURLINFO_PRIMARY_PORT); }
  Text GetLocalIp() const { return GetInfoText(CURLINFO_LOCAL_IP); }
  std::int32_t GetLocalPort() const { return GetInfoInt(CURLINFO_LOCAL_PORT); }

  const std::vector<Text>& requestHeaders() const { return *requestHeaders_; }
  std::int32_t autoCookies() const { return autoCookies_; }
  const CookieJar& cookieJar() const { return cookieJar_; }

  struct Transfer;

 private:
  bool Send(const void* body, std::size_t size);
  void InstallCallbacks();
  CallbackHolder* Holder(std::unique_ptr<CallbackHolder> Transfer::*which) const;

  std::shared_ptr<Transfer> transfer_;
  std::shared_ptr<std::vector<Text>> requestHeaders_;
  std::int32_t autoCookies_ = 0;
  CookieJar cookieJar_;
  std::shared_ptr<curl_slist> headerList_;
};

}  // namespace zorvek
