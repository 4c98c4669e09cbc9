// Base64 (RFC 4648, standard alphabet) in both directions.
#pragma once

#include "core/text.h"

namespace zorvek {

// "=" fills the last group; no line breaks; empty input gives "".
Text EncodeBase64(const Bytes& data);

// Lenient decoding: blanks, full-width blanks and CR LF pairs are ignored,
// a short last group is read as if filled with "A", and the first character
// outside the alphabet ends its group. Pending window messages are processed
// after each group.
Bytes DecodeBase64(std::string_view text, bool trimTrailingZeros = false);

// The array without the zero bytes at its end.
Bytes TrimTrailingZeroBytes(Bytes data);

}  // namespace zorvek
