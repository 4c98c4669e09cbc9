// The caller's public IPv4 address, read from a web page that shows it
// between "<dd class=\"fz24\">" and "</dd>".
#pragma once

#include "core/text.h"

namespace zorvek {

// The page's address (a setting; empty skips the look-up).
Text PublicIpPageUrl();
void SetPublicIpPageUrl(const Text& url);

// The address, or an empty text when the page cannot be read within a few
// seconds or lacks either marker.
Text LookUpPublicIp();

}  // namespace zorvek
