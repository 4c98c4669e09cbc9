#include "engine/json_string.h"

#include <cstdio>

#include "core/code_page.h"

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

// Escaping after the conversion: in UTF-8 no byte of a multibyte character
// is ASCII, so every quote and backslash seen here is one character of its
// own. Escaping the GBK text instead would have to guess which bytes the
// conversion keeps together, and a guess that differs (a pair GBK does not
// map) lets a trail byte 0x5C escape the closing quote.
Text QuoteJsonString(std::string_view gbk, bool backslashAsSlash) {
  Text out = "\"";
  for (char c : ConvertGbkTextToUtf8(gbk)) AppendEscaped(out, static_cast<unsigned char>(c), backslashAsSlash);
  out += "\"";
  return out;
}

}  // namespace zorvek
