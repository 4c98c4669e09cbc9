// Percent-encoding of query values, in the form the share services expect.
#pragma once

#include "core/text.h"

namespace zorvek {

// Encodes the text's GBK bytes, or its UTF-8 form with `asUtf8`.
Text UrlEncodeText(std::string_view text, bool keepMarks = false, bool asUtf8 = false);

// Letters, digits, "-" and "." stay; "'()*" stay with `keepMarks`; a blank
// becomes "+"; zero bytes are dropped; every other byte becomes "%XX".
Text UrlEncodeBytes(const Bytes& data, bool keepMarks);

}  // namespace zorvek
