#include "core/hex_text.h"

#include "core/message_pump.h"

namespace zorvek {

namespace {

int HexDigitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

}  // namespace

Text EncodeHexUpper(const Bytes& data) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  Text out;
  out.reserve(data.size() * 2);
  for (std::uint8_t c : data) {
    out.push_back(kHex[c >> 4]);
    out.push_back(kHex[c & 15]);
  }
  return out;
}

Bytes DecodeHexText(std::string_view text) {
  Bytes out;
  for (std::size_t i = 0; i < text.size(); i += 2) {
    out.push_back(static_cast<std::uint8_t>(HexTextToInt64(text.substr(i, 2)) & 0xFF));
    PumpEventsIfInput();
  }
  return out;
}

std::int64_t HexTextToInt64(std::string_view text) {
  std::uint64_t value = 0;
  int taken = 0;
  for (std::size_t i = text.size(); i > 0 && taken < 16; --i) {
    int digit = HexDigitValue(text[i - 1]);
    if (digit < 0) continue;
    value |= static_cast<std::uint64_t>(digit) << (4 * taken);
    ++taken;
  }
  return static_cast<std::int64_t>(value);
}

}  // namespace zorvek
