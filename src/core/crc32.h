// CRC-32 (reflected polynomial 0xEDB88320, as zlib) of a text's bytes,
// written as an unsigned decimal number.
#pragma once

#include <array>
#include <cstdint>

#include "core/text.h"

namespace zorvek {

Text ComputeCrc32Decimal(std::string_view text);

// The 256 entries of the byte-at-a-time table.
void BuildCrc32Table(std::array<std::uint32_t, 256>& table);

// `value` shifted right without sign by `count` mod 32.
std::uint32_t ShiftRightLogical(std::uint32_t value, int count);

// The byte at 1-based position `position` (0 outside the text).
std::uint8_t ByteOfCharAt(std::string_view text, std::size_t position);

}  // namespace zorvek
