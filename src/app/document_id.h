// The document id of the online configuration, as the built-in configuration
// carries it: hexadecimal digits of the id's bytes, each combined with a
// fixed byte, followed by a 9-character check tag made from the key.
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/text.h"

namespace zorvek {

inline constexpr std::size_t kDocumentIdTagLength = 9;

// The 9-character check tag that belongs to `key`: characters 3 to 11 of the
// MD5 of its GBK bytes, in upper case. It does not depend on the id.
Text DocumentIdTag(std::string_view key);

// The decoded id; empty when the last 9 characters of `encoded` are not the
// key's tag (exact case). The id ends at a zero byte in the decoded bytes.
Text DecodeDocumentId(std::string_view encoded, std::string_view key, std::uint8_t xorByte);

// The same with the decoding byte of the settings table.
Text DecodeDocumentId(std::string_view encoded, std::string_view key);

}  // namespace zorvek
