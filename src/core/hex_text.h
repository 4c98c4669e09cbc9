// Upper-case hex of bytes, and hex texts back into bytes and numbers.
#pragma once

#include <cstdint>

#include "core/text.h"

namespace zorvek {

// Two upper-case hex digits per byte, high nibble first.
Text EncodeHexUpper(const Bytes& data);

// Appends the two upper-case hex digits of one byte.
void AppendHexUpper(Text& out, std::uint8_t byte);

// 0 to 15 for the digits 0-9, A-F and a-f; -1 for any other character.
int HexDigitValue(char32_t c);

// One byte per two characters (a last single character makes its own byte),
// each pair read with HexTextToInt64. Pending window messages are processed
// after each pair.
Bytes DecodeHexText(std::string_view text);

// The value of the rightmost 16 hex digits of the text; other characters
// are skipped, digits further left ignored, no digits give 0.
std::int64_t HexTextToInt64(std::string_view text);

}  // namespace zorvek
