// Small text helpers the HTTP clients share: blanks are the ASCII blank and
// the GBK full-width blank (0xA1 0xA1); tabs and line ends are no blanks.
#pragma once

#include <string_view>
#include <vector>

#include "core/text.h"
#include "core/text_split.h"

namespace zorvek {

Text TrimBlanks(std::string_view text);
Text TrimLeadingBlanks(std::string_view text);
Text RemoveBlanks(std::string_view text);

Text JoinText(const std::vector<Text>& items, std::string_view delimiter);

// GBK-aware search ignoring ASCII case: true when `what` occurs in `text`.
bool ContainsIgnoreCase(std::string_view text, std::string_view what);

}  // namespace zorvek
