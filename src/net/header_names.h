// Re-casing request header names and reading header values.
#pragma once

#include <string_view>

#include "core/text.h"

namespace zorvek {

// First character upper-cased (ASCII), the rest unchanged.
Text CapitalizeFirstLetter(std::string_view text);

// Keeps the lines that hold a ":" and capitalises each "-"-separated part of
// their names: "x-my-header:1" becomes "X-My-Header:1". Every CR and LF ends
// a line, whatever byte precedes it; the lines come back CRLF-joined.
Text NormalizeHeaderNames(std::string_view headers);

// The trimmed text after the first ":".
Text TextAfterColon(std::string_view text);

}  // namespace zorvek
