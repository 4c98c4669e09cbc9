// Digests as hexadecimal texts.
#pragma once

#include <cstdint>

#include "core/text.h"

namespace zorvek {

// The digest of `data` by the provider's algorithm id, read into a buffer of
// `digestLength` bytes, as upper-case hex; "" on failure (an unknown
// algorithm, or a buffer too small for the digest).
Text CryptoApiHashHex(const Bytes& data, std::uint32_t algorithm, int digestLength);

// MD5 in lower-case hex (upper-case with `upper`); `shortForm` keeps the
// middle 16 digits (characters 9 to 24).
Text ComputeMd5OfBytes(const Bytes& data, bool upper = false, bool shortForm = false);

// MD5 of the text's GBK bytes, or of its UTF-8 form with `utf8`.
Text ComputeMd5OfText(std::string_view text, bool utf8 = false, bool upper = false, bool shortForm = false);

}  // namespace zorvek
