// Splitting a GBK text at a delimiter, stepping over double-byte characters.
#pragma once

#include <vector>

#include "core/text.h"

namespace zorvek {

// An empty text gives no pieces; an empty piece between two delimiters is
// kept, a trailing delimiter adds none.
std::vector<Text> SplitText(std::string_view text, std::string_view delimiter);

}  // namespace zorvek
