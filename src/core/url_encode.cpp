/*
 * Percent-encodes byte by byte: UrlEncodeText picks the GBK bytes or the UTF-8 form and passes
 * them to UrlEncodeBytes, which writes each byte that is not kept as "%" and two upper-case hex
 * digits.
 */
#include "core/url_encode.h"

#include "core/code_page.h"
#include "core/hex_text.h"

namespace zorvek {

namespace {

bool StaysAsIs(std::uint8_t c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.';
}

// 0x27 to 0x2A is the apostrophe, both parentheses and the asterisk.
bool IsMark(std::uint8_t c) { return c >= 0x27 && c <= 0x2A; }

}  // namespace

Text UrlEncodeText(std::string_view text, bool keepMarks, bool asUtf8) {
  return UrlEncodeBytes(asUtf8 ? TextToUtf8Bytes2(text) : ToBytes(text), keepMarks);
}

Text UrlEncodeBytes(const Bytes& data, bool keepMarks) {
  Text out;
  for (std::uint8_t c : data) {
    // Zero bytes are skipped before any other test, so they never show up as %00.
    if (c == 0) continue;
    if (StaysAsIs(c) || (keepMarks && IsMark(c))) {
      out.push_back(static_cast<char>(c));
    } else if (c == ' ') {
      out.push_back('+');
    } else {
      out.push_back('%');
      AppendHexUpper(out, c);
    }
  }
  return out;
}

}  // namespace zorvek
