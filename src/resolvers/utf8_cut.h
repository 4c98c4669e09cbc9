// Cutting values out of replies kept in their own UTF-8.
#pragma once

#include <string_view>

#include "core/text.h"

namespace zorvek {

// Text between the first `left` and the next `right`, searched byte by byte:
// in UTF-8 the ASCII bytes of a marker never stand inside a character, while
// the GBK stepping of GetTextBetween would swallow a quote that follows a
// character's last byte. With `ignoreCase` the ASCII letters match either case.
Text CutUtf8Between(std::string_view text, std::string_view left, std::string_view right, bool ignoreCase);

}  // namespace zorvek
