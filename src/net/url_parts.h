// Host, port and path of a URL as the WinINet-style request connects to them.
#pragma once

#include <string_view>

#include "core/text.h"

namespace zorvek {

// Lower-cased host ("http://" assumed when no scheme is given); the port
// stays only with `keepPort`.
Text UrlGetHost(std::string_view url, bool keepPort = false);

// Explicit port, else 443 for "https" URLs and 80 for the rest.
int UrlGetPort(std::string_view url);

// Path and query from the first "/" after the host; "/" when none.
Text UrlGetPath(std::string_view url);

}  // namespace zorvek
