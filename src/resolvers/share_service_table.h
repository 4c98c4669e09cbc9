// The supported share services: for each name (compared byte for byte with
// State().serviceName, rows in this order), its resolver and the referer and
// header text that the download engine must send for it.
//
//   const ShareService* s = FindShareService(State().serviceName);
//   Text url = s->resolve ? s->resolve(State().shareLink) : State().shareLink;
//   Text referer = s->engineReferer();   // after the resolver has run
//   Text headers = s->engineHeaders();
#pragma once

#include <span>
#include <string_view>

#include "core/text.h"
#include "resolvers/share_resolvers.h"

namespace zorvek {

struct ShareService {
  const char* name;            // GBK
  ShareResolver resolve;       // nullptr: the share link is already the URL (直连)
  Text (*engineReferer)();     // read after the resolver, which may leave state for it
  Text (*engineHeaders)();     // CRLF-separated header lines
};

std::span<const ShareService> ShareServiceTable();

// The first row whose name equals `serviceName`; nullptr when none does.
const ShareService* FindShareService(std::string_view serviceName);

// The header text sent for most services: a desktop browser's user agent.
extern const char* const kDefaultEngineHeaderText;

}  // namespace zorvek
