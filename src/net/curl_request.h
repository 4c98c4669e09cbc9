// The one call through which share services, the online documents and the
// background picture are fetched: a fresh libcurl client per request with
// fixed defaults; nothing carries over from one call to the next except
// what the caller passes on (cookies).
#pragma once

#include <curl/curl.h>

#include <cstdint>

#include "core/text.h"
#include "net/curl_http_client.h"

namespace zorvek {

// Bound of a body unless the caller names its own: a service's answer is
// a small text.
inline constexpr std::int64_t kCurlRequestBodyLimit = 8 << 20;

struct CurlRequestOptions {
  Text url;                     // also the default Referer
  std::int32_t requestType = 0; // 0 GET, 1 POST, 3 PUT; others choose no method
  Text body;                    // not sent when empty
  Text cookies;                 // "a=1; b=2" (blanks dropped)
  Text receivedCookies;         // out: given cookies merged with every Set-Cookie line
  Text headers;                 // in/out: CRLF-separated lines; the block as sent
  Text responseHeaders;         // out: every response header line, in order
  bool bodyAsBytes = false;
  std::int32_t noRedirect = 0;  // exactly 1 switches redirects off
  bool completeHeaders = true;
  // A longer body is a failed request: nothing of it comes back (0: no bound).
  std::int64_t bodyLimit = kCurlRequestBodyLimit;
};

// Connect and total time-out of every request, in seconds.
inline constexpr std::int32_t kCurlRequestTimeoutSeconds = 60;

inline constexpr const char* kCurlDefaultUserAgent =
    "Mozilla/5.0 (Windows NT 10.0; Win64; x64; rv:88.0) Gecko/20100101 Firefox/88.0";

// Sends one request and returns the body as received (gzip decoded);
// never fails: see what arrived in the body, headers and cookies.
Bytes SendCurlRequest(CurlRequestOptions& options);

// The set-up every new client of SendCurlRequest gets: default handle,
// verified TLS, gzip, automatic cookies.
void InitCurlHttpClient(CurlHttpClient& client);

// Starts libcurl for the process; called once before the first request.
CURLcode InitCurlGlobal(long flags = CURL_GLOBAL_ALL);

}  // namespace zorvek
