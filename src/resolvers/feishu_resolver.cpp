// 飞书: the share page shows its download host and file token only to a
// visitor who brings the cookies of a first visit; the same cookies must go
// with the download, so they stay in State().feishuCookies.
#include "core/code_page.h"
#include "core/text_cut.h"
#include "net/curl_request.h"
#include "resolvers/share_resolvers.h"
#include "state/program_state.h"

namespace zorvek {
namespace {

Bytes GetSharePage(const Text& shareLink, const Text& cookies, Text* receivedCookies) {
  CurlRequestOptions options;
  options.url = shareLink;
  options.cookies = cookies;
  Bytes body = SendCurlRequest(options);
  if (receivedCookies) *receivedCookies = options.receivedCookies;
  return body;
}

}  // namespace

Text ResolveFeishuShare(const Text& shareLink) {
  ProgramState& state = State();
  GetSharePage(shareLink, {}, &state.feishuCookies);
  Text page = ConvertUtf8BytesToGbk(GetSharePage(shareLink, state.feishuCookies, nullptr));
  Text host = GetTextBetween(page, "space_api\":[\"", "\"");
  Text token = GetTextBetween(page, "file\":{\"token\":\"", "\"");
  return "https://" + host + "/space/api/box/stream/download/all/" + token;
}

}  // namespace zorvek
