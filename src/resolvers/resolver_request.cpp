/*
 * Sends the GET and POST that most resolvers share through SendCurlRequest, and reads replies as
 * unconverted text.
 */
#include "resolvers/resolver_request.h"

#include "net/curl_request.h"

namespace zorvek {

Bytes SendResolverGet(const Text& url) {
  CurlRequestOptions options;
  options.url = url;
  return SendCurlRequest(options);
}

Bytes SendResolverPost(const Text& url, const Text& body, const Text& headers) {
  CurlRequestOptions options;
  options.url = url;
  options.requestType = 1;
  options.body = body;
  options.headers = headers;
  return SendCurlRequest(options);
}

Text ReplyAsText(const Bytes& reply) {
  Text text = ToText(reply);
  // Without a zero byte, find gives npos and the whole reply is kept.
  return text.substr(0, text.find('\0'));
}

}  // namespace zorvek
