#include "core/script_string.h"

#include "core/code_page.h"
#include "core/hex_text.h"

namespace zorvek {

namespace {

// Value of `count` hex digits at `at`, or -1 when they are not all there.
long HexAt(std::u16string_view s, std::size_t at, std::size_t count) {
  // A run cut short by the end of the text counts as missing, so callers fall back to treating the
  // characters literally.
  if (at + count > s.size()) return -1;
  long value = 0;
  for (std::size_t k = 0; k < count; ++k) {
    int digit = HexDigitValue(s[at + k]);
    if (digit < 0) return -1;
    value = value * 16 + digit;
  }
  return value;
}

bool IsLineBreak(char16_t c) { return c == u'\n' || c == u'\r' || c == 0x2028 || c == 0x2029; }

bool IsOctal(char16_t c) { return c >= u'0' && c <= u'7'; }

// Legacy octal escape: up to three digits while the value stays below 256.
// Returns the number of digits used.
std::size_t ReadOctal(std::u16string_view s, std::size_t at, char16_t& unit) {
  std::size_t used = 0;
  unsigned value = 0;
  // The value check stops before a digit that would exceed a byte: "\400" reads "40" as 32 and
  // leaves the final "0" as a plain character.
  while (used < 3 && at + used < s.size() && IsOctal(s[at + used]) &&
         value * 8 + (s[at + used] - u'0') < 256) {
    value = value * 8 + (s[at + used] - u'0');
    ++used;
  }
  unit = static_cast<char16_t>(value);
  return used;
}

char16_t SingleCharEscape(char16_t c) {
  switch (c) {
    case u'b': return u'\b';
    case u't': return u'\t';
    case u'n': return u'\n';
    case u'v': return u'\v';
    case u'f': return u'\f';
    case u'r': return u'\r';
    default: return c;
  }
}

// One escape after the backslash at `at - 1`; returns the units it used.
std::size_t DecodeEscape(std::u16string_view s, std::size_t at, std::u16string& out) {
  char16_t c = s[at];
  // A CR LF pair after the backslash is consumed as one break, and nothing is appended for it.
  if (IsLineBreak(c)) return (c == u'\r' && at + 1 < s.size() && s[at + 1] == u'\n') ? 2 : 1;
  if (IsOctal(c)) {
    char16_t unit = 0;
    std::size_t used = ReadOctal(s, at, unit);
    out.push_back(unit);
    return used;
  }
  if (c == u'x' || c == u'u') {
    std::size_t digits = c == u'x' ? 2 : 4;
    long value = HexAt(s, at + 1, digits);
    // Too few or non-hex digits fall through, so "\xZ" yields "x" followed by "Z".
    if (value >= 0) {
      out.push_back(static_cast<char16_t>(value));
      return digits + 1;
    }
  }
  out.push_back(SingleCharEscape(c));
  return 1;
}

}  // namespace

std::u16string DecodeScriptStringLiteral(std::u16string_view body) {
  std::u16string out;
  for (std::size_t i = 0; i < body.size();) {
    // A lone backslash at the very end is kept as itself.
    if (body[i] != u'\\' || i + 1 == body.size()) {
      out.push_back(body[i++]);
      continue;
    }
    i += 1 + DecodeEscape(body, i + 1, out);
  }
  return out;
}

std::u16string ScriptUnescape(std::u16string_view text) {
  std::u16string out;
  for (std::size_t i = 0; i < text.size();) {
    if (text[i] == u'%') {
      // "%u" is tried first; if its four digits fail, "%XX" is tried next, and if both fail the
      // "%" is copied, so "%u12" stays as written.
      long wide = (i + 1 < text.size() && text[i + 1] == u'u') ? HexAt(text, i + 2, 4) : -1;
      if (wide >= 0) {
        out.push_back(static_cast<char16_t>(wide));
        i += 6;
        continue;
      }
      long narrow = HexAt(text, i + 1, 2);
      if (narrow >= 0) {
        out.push_back(static_cast<char16_t>(narrow));
        i += 3;
        continue;
      }
    }
    out.push_back(text[i++]);
  }
  return out;
}

std::u16string GbkToUtf16Units(std::string_view gbk) {
  Bytes bytes = ConvertTextToUtf16(gbk, kCodePageGbk);
  std::u16string units;
  for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
    // Each pair is little-endian, low byte first: 0x41 0x00 gives u'A'.
    char16_t unit = static_cast<char16_t>(bytes[i] | bytes[i + 1] << 8);
    if (unit == 0) break;
    units.push_back(unit);
  }
  return units;
}

Text Utf16UnitsToGbk(std::u16string_view units) {
  Bytes bytes;
  bytes.reserve(units.size() * 2);
  for (char16_t unit : units) {
    bytes.push_back(static_cast<std::uint8_t>(unit & 0xFF));
    bytes.push_back(static_cast<std::uint8_t>(unit >> 8));
  }
  return ConvertUtf16ToGbk(bytes);
}

}  // namespace zorvek
