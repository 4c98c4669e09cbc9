/*
 * Converts between bytes and upper-case hex text: EncodeHexUpper emits two digits per byte through
 * AppendHexUpper, while DecodeHexText reads each two-character slice through HexTextToInt64, which
 * uses HexDigitValue to skip non-digits.
 */
#include "core/hex_text.h"

#include "core/message_pump.h"

namespace zorvek {

int HexDigitValue(char32_t c) {
  if (c >= U'0' && c <= U'9') return static_cast<int>(c - U'0');
  if (c >= U'A' && c <= U'F') return static_cast<int>(c - U'A' + 10);
  if (c >= U'a' && c <= U'f') return static_cast<int>(c - U'a' + 10);
  return -1;
}

void AppendHexUpper(Text& out, std::uint8_t byte) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  out.push_back(kHex[byte >> 4]);
  out.push_back(kHex[byte & 15]);
}

Text EncodeHexUpper(const Bytes& data) {
  Text out;
  out.reserve(data.size() * 2);
  for (std::uint8_t c : data) AppendHexUpper(out, c);
  return out;
}

Bytes DecodeHexText(std::string_view text) {
  Bytes out;
  for (std::size_t i = 0; i < text.size(); i += 2) {
    // Only the low byte is kept, and a non-digit in the slice is skipped, so "G1" still yields
    // 0x01.
    out.push_back(static_cast<std::uint8_t>(HexTextToInt64(text.substr(i, 2)) & 0xFF));
    PumpEventsIfInput();
  }
  return out;
}

std::int64_t HexTextToInt64(std::string_view text) {
  std::uint64_t value = 0;
  int taken = 0;
  for (std::size_t i = text.size(); i > 0 && taken < 16; --i) {
    int digit = HexDigitValue(static_cast<unsigned char>(text[i - 1]));
    if (digit < 0) continue;
    // Digits are taken right to left, so the k-th digit found lands at bit 4k: "1A" gives 0xA,
    // then 0x10, making 26.
    value |= static_cast<std::uint64_t>(digit) << (4 * taken);
    ++taken;
  }
  return static_cast<std::int64_t>(value);
}

}  // namespace zorvek
