// Cookie lists of the WinINet-style request: name=value entries joined by
// "; ", collected from Set-Cookie lines and merged with the caller's list.
#pragma once

#include <string_view>
#include <vector>

#include "core/text.h"

namespace zorvek {

// Name of an entry: the trimmed text before its first "=" (the whole trimmed
// entry when it has none).
Text CookieName(std::string_view entry);
bool CookieListHasName(const std::vector<Text>& entries, std::string_view name);

// 0-based index of the first entry equal to `text`, or -1.
int IndexOfText(const std::vector<Text>& items, std::string_view text);
// Keeps the first of every set of equal entries.
Text DedupeTextList(std::string_view list, std::string_view delimiter);

// New entries win by name and keep their order, followed by the old entries
// they did not replace; "...=deleted" entries are dropped. Both arguments
// are written back trimmed, and `oldList` receives the result as well.
Text MergeCookies(Text& oldList, Text& newList);

// The first name=value pair of every line named exactly "Set-Cookie",
// joined by "; ".
Text CollectSetCookies(std::string_view responseHeaders);

}  // namespace zorvek
