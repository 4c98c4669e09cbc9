/*
 * Computes a CRC-32 byte by byte through a lookup table built anew on each call, starting from all
 * ones and inverting the final register before writing it in decimal.
 */
#include "core/crc32.h"

#include <string>

namespace zorvek {

namespace {

constexpr std::uint32_t kPolynomial = 0xEDB88320;

}  // namespace

std::uint32_t ShiftRightLogical(std::uint32_t value, int count) {
  return value >> (static_cast<unsigned>(count) & 31);
}

std::uint8_t ByteOfCharAt(std::string_view text, std::size_t position) {
  return position >= 1 && position <= text.size() ? static_cast<std::uint8_t>(text[position - 1]) : 0;
}

void BuildCrc32Table(std::array<std::uint32_t, 256>& table) {
  for (std::uint32_t i = 0; i < 256; ++i) {
    std::uint32_t entry = i;
    for (int bit = 0; bit < 8; ++bit) {
      // The low bit decides whether the polynomial is applied after the shift.
      entry = (entry & 1) ? ShiftRightLogical(entry, 1) ^ kPolynomial : ShiftRightLogical(entry, 1);
    }
    table[i] = entry;
  }
}

Text ComputeCrc32Decimal(std::string_view text) {
  std::array<std::uint32_t, 256> table;
  BuildCrc32Table(table);
  std::uint32_t crc = 0xFFFFFFFF;
  for (std::size_t position = 1; position <= text.size(); ++position) {
    crc = ShiftRightLogical(crc, 8) ^ table[(crc ^ ByteOfCharAt(text, position)) & 0xFF];
  }
  // For "123456789" this gives 3421780262.
  return std::to_string(~crc);
}

}  // namespace zorvek
