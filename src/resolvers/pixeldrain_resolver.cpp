// pixeldrain: the download address follows from the file id alone.
#include "core/text_cut.h"
#include "resolvers/service_hosts.h"
#include "resolvers/share_resolvers.h"

namespace zorvek {

Text ResolvePixeldrainShare(const Text& shareLink) {
  return Text("https://") + kPixeldrainApiHost + "/api/file/" + GetTextAfter(shareLink, "/") + "?download";
}

}  // namespace zorvek
