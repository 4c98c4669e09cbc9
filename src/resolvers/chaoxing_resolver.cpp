// 超星云: the share page names the file's address in its script.
#include "core/code_page.h"
#include "core/text_cut.h"
#include "resolvers/resolver_request.h"
#include "resolvers/share_resolvers.h"
#include "state/program_state.h"

namespace zorvek {

Text ResolveChaoxingShare(const Text& shareLink) {
  Text page = ConvertUtf8BytesToGbk(SendResolverGet(shareLink));
  // The value ends at an apostrophe, a comma and a carriage return; a comma
  // and a bare line feed do not end it.
  Text url = GetTextBetween(page, "'download': '", "',\r");
  // The file host refuses downloads without a referer of its own name; it
  // expects the plain-http form even for an https address.
  State().resolvedReferer = "http://" + GetTextBetween(url, "https://", "/");
  return url;
}

}  // namespace zorvek
