// 奶牛快传: the transfer's record, read by the share's unique id, names the
// transfer and its file; the links API then gives the file's address.
#include "core/text_cut.h"
#include "core/url_encode.h"
#include "resolvers/resolver_request.h"
#include "resolvers/service_hosts.h"
#include "resolvers/share_resolvers.h"
#include "resolvers/utf8_cut.h"

namespace zorvek {
namespace {

Text ApiUrl(const Text& pathAndQuery) { return Text("https://") + kCowTransferHost + pathAndQuery; }

Text CutMember(const Text& reply, const char* marker) { return CutUtf8Between(reply, marker, "\",", true); }

}  // namespace

Text ResolveCowTransferShare(const Text& shareLink) {
  Text uniqueId = GetTextAfter(shareLink, "/");
  // Both replies stay in their own UTF-8: the transfer name goes back
  // percent-encoded byte for byte.
  Text record = ReplyAsText(SendResolverGet(ApiUrl("/core/api/transfer/share?uniqueUrl=" + uniqueId)));
  Text guid = CutMember(record, "guid\":\"");
  Text title = UrlEncodeText(CutMember(record, "transferName\":\""), true);
  Text fileId = CutMember(record, "\"id\":\"");
  Text links = ReplyAsText(SendResolverGet(ApiUrl("/core/api/transfer/share/download/links?transferGuid=" + guid +
                                                  "&title=" + title + "&fileId=" + fileId)));
  return CutUtf8Between(links, "data\":[\"", "\"]}", false);
}

}  // namespace zorvek
