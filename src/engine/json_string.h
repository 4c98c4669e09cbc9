// JSON string literals for values placed into hand-written request bodies.
#pragma once

#include <string_view>

#include "core/text.h"

namespace zorvek {

// `gbk` converted to UTF-8 (bytes GBK does not map become U+FFFD) and
// written as one JSON string with its quotes: double quote, backslash and
// control characters are escaped, every other byte passes. The result is
// UTF-8, as the engine reads it. With `backslashAsSlash` each backslash
// character becomes "\/", which decodes to "/", so a Windows-style folder
// reaches the engine with forward slashes.
Text QuoteJsonString(std::string_view gbk, bool backslashAsSlash = false);

}  // namespace zorvek
