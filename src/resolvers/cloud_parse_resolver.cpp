// 云解析: a share site whose API hands out the address for the share key.
#include "core/code_page.h"
#include "core/text_cut.h"
#include "net/curl_request.h"
#include "resolvers/share_resolvers.h"

namespace zorvek {

Text ResolveCloudParseShare(const Text& shareLink) {
  Text key = GetTextAfter(shareLink, "/");
  Text base = GetTextBefore(shareLink, "s/");
  CurlRequestOptions options;
  options.url = base + "api/v3/share/download/" + key;
  options.requestType = 3;  // the API answers PUT only
  Text reply = ConvertUtf8BytesToGbk(SendCurlRequest(options));
  // Only a success reply in exactly this form carries the address.
  Text url = GetTextBetween(reply, "{\"code\":0,\"data\":\"", "\",\"msg\":\"\"}");
  return ReplaceTextPairs(url, std::nullopt, 1, true, {{"\\u0026", "&"}});
}

}  // namespace zorvek
