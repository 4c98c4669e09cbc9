// 钛盘: three form POSTs — a challenge, a token obtained with it, and the
// download request naming the file's key, the token and the challenge.
// Every reply carries its result in the member data.
#include "core/text_cut.h"
#include "core/unescape_unicode.h"
#include "core/url_encode.h"
#include "json/json_leaf_document.h"
#include "resolvers/resolver_request.h"
#include "resolvers/service_hosts.h"
#include "resolvers/share_resolvers.h"

namespace zorvek {
namespace {

Text ApiUrl(const char* path) { return Text("https://") + kTaipanApiHost + path; }

Text PostForData(JsonLeafDocument& doc, const char* path, const Text& body, bool unescape) {
  Text reply = ReplyAsText(SendResolverPost(ApiUrl(path), body));
  // The challenge reply writes its value with \u escapes.
  doc.Parse(unescape ? UnescapeUnicodeText(reply) : reply);
  return doc.GetText("data");
}

}  // namespace

Text ResolveTaipanShare(const Text& shareLink) {
  JsonLeafDocument doc;
  Text ukey = GetTextAfter(shareLink, "/");
  Text captcha = UrlEncodeText(PostForData(doc, "/api_v2/token", "action=challenge", true), true);
  Text token = PostForData(doc, "/api_v2/token", "action=token&captcha=" + captcha + "&token=", false);
  Text url = PostForData(doc, "/api_v2/file",
                         "action=download_req&ukey=" + ukey + "&token=" + token + "&captcha=" + captcha, false);
  doc.Release();
  return url;
}

}  // namespace zorvek
