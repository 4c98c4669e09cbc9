/*
 * Merges cookie lists held as "; "-separated text. The new list's entries come first, then old
 * entries whose names are not among them. Entries ending in =deleted and exact repeats are then
 * dropped, and the old list is overwritten with the result. CollectSetCookies gathers the first
 * pair of each Set-Cookie header line.
 */
#include "net/cookie_merge.h"

#include "core/text_cut.h"
#include "core/text_search.h"
#include "net/text_blanks.h"

namespace zorvek {
namespace {

void PrepareList(Text& list) {
  list = TrimBlanks(list);
  // A trailing ";" gets a space, so it is consumed as a separator instead of staying on the last
  // entry.
  if (list.ends_with(";")) list += ' ';
}

Text RemoveIgnoringCase(std::string_view text, std::string_view what) {
  Text out;
  std::size_t from = 0;
  // FindForward is 1-based; each hit is converted to an offset and the text before it is kept.
  for (long long at; (at = FindForward(text, what, static_cast<long long>(from) + 1, true)) > 0;) {
    out.append(text.substr(from, static_cast<std::size_t>(at - 1) - from));
    from = static_cast<std::size_t>(at - 1) + what.size();
  }
  out.append(text.substr(from));
  return out;
}

Text SetCookieValue(const Text& line) {
  // Without a ";", everything on the line after the removed header name is the value.
  if (line.find(';') == Text::npos) return TrimBlanks(RemoveIgnoringCase(line, "Set-Cookie:"));
  return TrimBlanks(GetTextBetween(line, "Set-Cookie:", ";"));
}

}  // namespace

Text CookieName(std::string_view entry) {
  std::size_t eq = entry.find('=');
  return TrimBlanks(eq == std::string_view::npos ? entry : entry.substr(0, eq));
}

bool CookieListHasName(const std::vector<Text>& entries, std::string_view name) {
  for (const Text& entry : entries) {
    if (CookieName(entry) == name) return true;
  }
  return false;
}

int IndexOfText(const std::vector<Text>& items, std::string_view text) {
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (items[i] == text) return static_cast<int>(i);
  }
  return -1;
}

Text DedupeTextList(std::string_view list, std::string_view delimiter) {
  std::vector<Text> kept;
  for (const Text& item : SplitText(list, delimiter)) {
    if (IndexOfText(kept, item) < 0) kept.push_back(item);
  }
  return JoinText(kept, delimiter);
}

Text MergeCookies(Text& oldList, Text& newList) {
  PrepareList(oldList);
  PrepareList(newList);
  std::vector<Text> merged = SplitText(newList, "; ");
  for (const Text& entry : SplitText(oldList, "; ")) {
    // Example: old "a=1; b=2" and new "a=3" give "a=3; b=2".
    if (!CookieListHasName(merged, CookieName(entry))) merged.push_back(entry);
  }
  std::vector<Text> live;
  for (const Text& entry : merged) {
    if (!entry.ends_with("=deleted")) live.push_back(entry);
  }
  oldList = DedupeTextList(JoinText(live, "; "), "; ");
  return oldList;
}

Text CollectSetCookies(std::string_view responseHeaders) {
  Text collected;
  for (const Text& line : SplitText(responseHeaders, "\r\n")) {
    // Only lines whose name before ": " is exactly Set-Cookie, in that letter case, are taken.
    if (GetTextBefore(line, ": ") != "Set-Cookie") continue;
    collected += SetCookieValue(line) + "; ";
  }
  if (collected.size() >= 2) collected.resize(collected.size() - 2);
  return collected;
}

}  // namespace zorvek
