// Decoding the \u escapes with which a service writes non-ASCII characters.
#pragma once

#include "core/text.h"

namespace zorvek {

// The text read as the body of a single-quoted script string and passed
// through unescape: \uXXXX and %uXXXX become characters, %XX too, and the
// literal's backslash escapes are resolved. CR LF pairs and apostrophes come
// back as they were. When the script cannot run the text (a lone line break
// in it, for one) the same decoding is done directly.
Text UnescapeUnicodeText(std::string_view text);

}  // namespace zorvek
