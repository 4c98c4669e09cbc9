// The request header block of the WinINet-style request: its agent text,
// the default lines and the Cookie line.
#pragma once

#include <optional>
#include <string_view>

#include "core/text.h"

namespace zorvek {

inline constexpr std::string_view kWinInetDefaultAgent = "Mozilla/4.0 (compatible; MSIE 9.0; Windows NT 6.1)";

// The User-Agent value of the block, or the default agent when it has none.
Text WinInetAgentText(std::string_view headers);

// Appends the missing default lines (Accept, Referer, Accept-Language and,
// for POST, Content-Type).
void CompleteWinInetHeaders(Text& headers, std::string_view url, int methodIndex);

// Appends the caller's cookies as a Cookie line (or as the line they are).
void AppendCookieLine(Text& headers, const std::optional<Text>& cookies);

}  // namespace zorvek
