// Splitting a GBK text at a delimiter, stepping over double-byte characters.
#pragma once

#include <vector>

#include "core/text.h"

namespace zorvek {

// An empty text gives no pieces; an empty piece between two delimiters is
// kept, a trailing delimiter adds none.
std::vector<Text> SplitText(std::string_view text, std::string_view delimiter);

// Splits at every line break (CR LF, a lone CR or a lone LF) byte by byte,
// with no regard to double-byte characters: no piece holds a CR or LF,
// whatever byte stands before it. Empty pieces are kept, a trailing break
// adds none.
std::vector<Text> SplitAtLineBreaks(std::string_view text);

}  // namespace zorvek
