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

}  // namespace

Text QuoteJsonString(std::string_view gbk, bool backslashAsSlash) {
  Text out = "\"";
  for (std::size_t i = 0; i < gbk.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(gbk[i]);
    if (c >= 0x80 && i + 1 < gbk.size()) {
      out.push_back(gbk[i]);
      out.push_back(gbk[++i]);
      continue;
    }
    AppendEscaped(out, c, backslashAsSlash);
  }
  out += "\"";
  return out;
}

}  // namespace zorvek
