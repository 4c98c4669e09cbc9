// JSON string literals for values placed into hand-written request bodies.
#pragma once

#include <string_view>

#include "core/text.h"

namespace zorvek {

// `gbk` as a JSON string with its quotes: double quote, backslash and
// control characters are escaped; double-byte characters pass untouched
// (their second byte may equal a backslash), and a lead byte without a
// trail byte becomes "?". With `backslashAsSlash` each
// backslash character becomes "\/", which decodes to "/", so a Windows-style
// folder reaches the engine with forward slashes.
Text QuoteJsonString(std::string_view gbk, bool backslashAsSlash = false);

}  // namespace zorvek
