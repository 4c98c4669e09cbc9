// 一二三: the share page carries the file record; the signed download-info
// API answers with an encoded address, and fetching that address without
// redirect gives a reply that names the final https address.
#include "core/base64.h"
#include "core/code_page.h"
#include "core/text_cut.h"
#include "resolvers/resolver_request.h"
#include "resolvers/service_hosts.h"
#include "resolvers/share_resolvers.h"
#include "resolvers/yiersan_signature.h"

namespace zorvek {
namespace {

Text DownloadInfoUrl(const char* path) { return Text("https://") + kYiersanApiHost + path; }

Text FileRecordBody(const Text& page, const Text& shareKey) {
  // The markers match the first occurrence, inside longer member names too.
  Text fileId = GetTextBetween(page, "FileId\":", ",");
  Text s3KeyFlag = GetTextBetween(page, "S3KeyFlag\":\"", "\",");
  Text size = GetTextBetween(page, "Size\":", ",");
  Text etag = GetTextBetween(page, "Etag\":\"", "\",");
  return "{\"ShareKey\":\"" + shareKey + "\",\"FileID\":" + fileId + ",\"S3keyFlag\":\"" + s3KeyFlag +
         "\",\"Size\":" + size + ",\"Etag\":\"" + etag + "\"}";
}

Text RequestHeaders(const Text& loginUuid) {
  return "platform: web\r\nLoginUuid: " + loginUuid + "\r\nApp-Version: 3\r\nContent-Type: application/json;charset=UTF-8";
}

// The "params" value of a download-info reply; empty when it has none.
Text AskDownloadInfo(const char* path, const Text& body, const Text& loginUuid) {
  Text reply = ConvertUtf8BytesToGbk(SendResolverPost(SignYiersanUrl(DownloadInfoUrl(path)), body,
                                                      RequestHeaders(loginUuid)));
  return GetTextBetween(reply, "params=", "\\u0026");
}

}  // namespace

Text ResolveYiersanShare(const Text& shareLink) {
  Text page = ConvertUtf8BytesToGbk(SendResolverGet(shareLink));
  Text shareKey = GetTextBetween(shareLink, "s/", ".");
  Text loginUuid = MakeYiersanLoginUuid();
  Text body = FileRecordBody(page, shareKey);
  Text params = AskDownloadInfo("/a/api/share/download/info", body, loginUuid);
  if (params.empty()) params = AskDownloadInfo("/b/api/share/download/info", body, loginUuid);
  Text redirectUrl = ReplyAsText(DecodeBase64(params)) + "&auto_redirect=0";
  Text reply = ConvertUtf8BytesToGbk(SendResolverGet(redirectUrl));
  // The address is a JSON string: dropping every backslash unescapes its slashes.
  Text cleaned = ReplaceTextPairs(reply, std::nullopt, 1, true, {{"\\", ""}});
  return "https" + GetTextBetween(cleaned, "https", "\"");
}

}  // namespace zorvek
