#include "engine/json_string.h"

#include <cstdio>

namespace zorvek {

namespace {

void AppendEscaped(Text& out, unsigned char c, bool backslashAsSlash) {
  switch (c) {
    case '"': out += "\\\""; return;
    case '\\': out += backslashAsSlash ? "\\/" : "\\\\"; return;
    case '\r': out += "\\r"; return;
    case '\n': out += "\\n"; return;
    case '\t': out += "\\t"; return;
    default: break;
  }
  if (c < 0x20) {
    char code[8];
    std::snprintf(code, sizeof code, "\\u%04x", c);
    out += code;
    return;
  }
  out.push_back(static_cast<char>(c));
}

bool IsGbkLead(unsigned char c) { return c >= 0x81 && c <= 0xFE; }

// A GBK character: a lead byte and a trail byte 0x40-0xFE other than 0x7F.
bool IsGbkPair(unsigned char lead, unsigned char trail) {
  return IsGbkLead(lead) && trail >= 0x40 && trail <= 0xFE && trail != 0x7F;
}

}  // namespace

Text QuoteJsonString(std::string_view gbk, bool backslashAsSlash) {
  Text out = "\"";
  for (std::size_t i = 0; i < gbk.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(gbk[i]);
    if (i + 1 < gbk.size() && IsGbkPair(c, static_cast<unsigned char>(gbk[i + 1]))) {
      out.push_back(gbk[i]);
      out.push_back(gbk[++i]);
      continue;
    }
    // A lead byte without its trail (raw UTF-8, a cut character) would pair
    // with the backslash of a following escape when the body is converted to
    // UTF-8 and so end the string early: it becomes "?".
    if (IsGbkLead(c)) c = '?';
    AppendEscaped(out, c, backslashAsSlash);
  }
  out += "\"";
  return out;
}

}  // namespace zorvek
