// 亿方云: the share page carries the file id; the address is built from it.
#include "core/text_cut.h"
#include "resolvers/resolver_request.h"
#include "resolvers/share_resolvers.h"

namespace zorvek {

Text ResolveYifangyunShare(const Text& shareLink) {
  // The id is ASCII: the page's bytes serve without conversion.
  Text page = ReplyAsText(SendResolverGet(shareLink));
  Text fileId = GetTextBetween(page, "file_", "\"", 0, true);
  Text uniqueName = GetTextAfter(shareLink, "/");
  Text base = GetTextBefore(shareLink, "share/");
  return base + "apps/files/download?file_id=" + fileId + "&scenario=share&unique_name=" + uniqueName;
}

}  // namespace zorvek
