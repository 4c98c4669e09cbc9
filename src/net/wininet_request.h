// One self-contained HTTP(S) request with the WinINet-style contract the
// engine's JSON-RPC relies on: a default header block, caller cookies sent
// as a Cookie line, Set-Cookie lines collected (and merged with the caller's
// cookies), the raw response header block and the whole body.
//
// Every call opens and closes its own transfer, so calls on different
// threads do not interfere. The transport is libcurl; TLS peers are always
// verified (system CA bundle plus ZORVEK_CA_FILE).
#pragma once

#include <chrono>
#include <functional>
#include <optional>
#include <string_view>

#include "core/text.h"

namespace zorvek {

// Method names by index; any index below 0 or above 7 means GET.
// 0 GET, 1 POST, 2 HEAD, 3 PUT, 4 OPTIONS, 5 DELETE, 6 TRACE, 7 CONNECT.
const char* WinInetMethodName(int methodIndex);

struct WinInetRequestOptions {
  Text url;                       // "http://..." or "https://..."
  int methodIndex = 0;
  Text postText;                  // body when postBytes is empty
  std::optional<Text> cookies;    // in/out; supplied (even empty) keeps the
                                  // process cookie store out of the request
  Text receivedCookies;           // out
  Text headers;                   // in/out: extra lines joined by CRLF; the block sent
  Text responseHeaders;           // out: raw header block of the final response
  bool noRedirect = false;
  Bytes postBytes;                // in/out: filled from postText for every method but GET
  Text proxy;                     // "host:port"; empty means direct
  bool mergeCookies = true;
  bool completeHeaders = true;
  bool normaliseHeaderNames = true;
  // A limit on the whole request, reply included; zero leaves only the
  // waiting limits of connecting and of silence while receiving.
  std::chrono::milliseconds timeLimit{0};
  // Asked once the connection stands, before any byte of the request goes
  // out: false closes it unsent. Empty sends without asking.
  std::function<bool()> connected;
};

// Sends the request described by `options`, writes the in/out and out
// fields back into it and returns the response body (empty when nothing
// was read or the request could not be opened).
Bytes SendWinInetRequest(WinInetRequestOptions& options);

// Shorthand for the engine's calls: URL, method and body, every other
// argument left out but the time limit and the judgement of the connection.
Bytes SendWinInetRequest(std::string_view url, int methodIndex, std::string_view postText,
                         std::chrono::milliseconds timeLimit = std::chrono::milliseconds(0),
                         std::function<bool()> connected = {});

}  // namespace zorvek
