// Settings that every libcurl handle of both HTTP clients gets.
//
// ZORVEK_CONNECT_TO: comma-separated libcurl connect-to entries
// ("HOST:PORT:CONNECT-TO-HOST:CONNECT-TO-PORT") that route real host names
// to local copies of a service (tests, the demo, debugging).
// ZORVEK_CA_FILE: a PEM file of certificate authorities trusted besides the
// system's bundle.
// Both are read once per process, on the first handle set up.
#pragma once

#include <curl/curl.h>

namespace zorvek {

// Redirects one request follows at most; a longer chain fails it.
inline constexpr long kMaxRedirects = 30;

// Only http and https, at most kMaxRedirects redirects, peer and host-name
// verification on, the extra CA file and the routes.
void ApplyNetworkSettings(CURL* handle);

// Only the extra CA file and the routes, leaving verification as it is.
void ApplyRoutingAndTrust(CURL* handle);

}  // namespace zorvek
