/*
 * Builds the request header block in steps. The agent is read before any default lines are added,
 * CompleteWinInetHeaders appends only the lines the block lacks, and AppendCookieLine adds the
 * cookies last.
 */
#include "net/wininet_headers.h"

#include "core/text_cut.h"
#include "core/text_search.h"
#include "net/header_names.h"
#include "net/text_blanks.h"

namespace zorvek {

Text WinInetAgentText(std::string_view headers) {
  if (!ContainsIgnoreCase(headers, "User-Agent:")) return Text(kWinInetDefaultAgent);
  // The appended CRLF lets a User-Agent line at the very end of the block still find its closing
  // break.
  Text agent = TrimBlanks(GetTextBetween(Text(headers) + "\r\n", "User-Agent:", "\r\n"));
  // A blank value falls back to everything after the first colon of the whole block.
  if (agent.empty()) agent = TextAfterColon(headers);
  return agent;
}

void CompleteWinInetHeaders(Text& headers, std::string_view url, int methodIndex) {
  if (headers.empty()) headers = "Accept: */*";
  if (!ContainsIgnoreCase(headers, "Accept:")) headers += "\r\nAccept: */*";
  if (!ContainsIgnoreCase(headers, "Referer:")) headers += "\r\nReferer: " + Text(url);
  if (!ContainsIgnoreCase(headers, "Accept-Language:")) headers += "\r\nAccept-Language: zh-cn";
  if (methodIndex == 1 && !ContainsIgnoreCase(headers, "Content-Type:")) {
    headers += "\r\nContent-Type: application/x-www-form-urlencoded";
  }
}

void AppendCookieLine(Text& headers, const std::optional<Text>& cookies) {
  if (!cookies || cookies->empty()) return;
  // Cookies that already hold "Cookie:" are treated as a complete line and appended without a
  // prefix.
  if (FindForward(*cookies, "Cookie:", 1, false) < 0) {
    headers += "\r\nCookie: " + *cookies;
  } else {
    headers += "\r\n" + *cookies;
  }
}

}  // namespace zorvek
