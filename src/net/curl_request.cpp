/*
 * Builds a fresh client for each request and applies the shared defaults: verified TLS, gzip,
 * automatic cookies, redirects, time-outs and the body bound. It then picks the method, fills in
 * missing default header lines and seeds the jar with the caller's cookies. It runs Open,
 * SetHeaders and a send, and copies the body, merged cookies and response headers back before
 * releasing the client.
 */
#include "net/curl_request.h"

#include <optional>

#include "net/text_blanks.h"

namespace zorvek {
namespace {

// A default line is added only when its name appears nowhere in the block, ignoring case. For
// example, "accept: text/html" is kept, and Referer, Accept-Language and User-Agent lines are
// appended, each after a CRLF. Content-Type is added only for POST.
void CompleteCurlHeaders(Text& headers, const Text& url, std::int32_t requestType) {
  struct DefaultLine {
    const char* test;
    Text line;
  };
  const DefaultLine lines[] = {
      {"Accept:", "Accept: */*"},
      {"Referer:", "Referer: " + url},
      {"Accept-Language:", "Accept-Language: zh-cn"},
      {"User-Agent:", Text("User-Agent: ") + kCurlDefaultUserAgent},
  };
  for (const DefaultLine& d : lines) {
    if (!ContainsIgnoreCase(headers, d.test)) headers += "\r\n" + d.line;
  }
  if (requestType == 1 && !ContainsIgnoreCase(headers, "Content-Type:")) {
    headers += "\r\nContent-Type: application/x-www-form-urlencoded";
  }
}

// Type 2 and unknown types return an empty text. Open treats that as neither GET nor POST and
// leaves the POST switch as it was.
std::optional<Text> MethodFor(CurlHttpClient& client, std::int32_t requestType) {
  if (requestType == 0) return Text("GET");
  if (requestType == 1) return Text("POST");
  if (requestType == 3) {
    // This option is set before Open, and Open's clear-only Reset keeps options, so the switch
    // survives.
    client.SetOption(CURLOPT_UPLOAD, 1L);  // libcurl's PUT switch
    return Text("PUT");
  }
  return Text();
}

}  // namespace

void InitCurlHttpClient(CurlHttpClient& client) {
  client.InitDefault();
  // Share and document services must not be impersonable: both the
  // certificate and the host name are checked.
  client.SetSslVerify(true, true);
  client.SetGzip(true);
  client.SetAutoCookies(true);
}

Bytes SendCurlRequest(CurlRequestOptions& o) {
  CurlHttpClient client;
  InitCurlHttpClient(client);
  client.SetFollowLocation(true);
  // A service that stops answering must not hold the window for hours.
  client.SetTimeouts(kCurlRequestTimeoutSeconds, kCurlRequestTimeoutSeconds);
  client.SetBodyLimit(o.bodyLimit);
  std::optional<Text> method = MethodFor(client, o.requestType);
  // Applied after the earlier SetFollowLocation(true), so it overrides it.
  if (o.noRedirect == 1) client.SetFollowLocation(false);
  if (o.completeHeaders) CompleteCurlHeaders(o.headers, o.url, o.requestType);
  client.AddCookies(o.cookies);
  // With resetHeaders true, any earlier lines are cleared first, and SetHeaders then replaces them
  // with the block.
  client.Open(method, o.url, true);
  client.SetHeaders(o.headers);
  if (o.bodyAsBytes) {
    client.SendBytes(ToBytes(o.body));
  } else {
    client.SendText(o.body);
  }
  Bytes result = client.GetResponseBytes();
  o.receivedCookies = client.GetCookies();
  o.responseHeaders = client.GetResponseHeaders();
  client.Release();
  return result;
}

CURLcode InitCurlGlobal(long flags) {
  return curl_global_init(flags);
}

}  // namespace zorvek
