/*
 * Keeps cookies as one text that starts with "; " and ends every entry with "; ", so a search for
 * "; name=" matches only a whole name and a value runs to the next ";". The edits work in place on
 * that text and refresh the stored length only when something changed.
 */
#include "net/cookie_jar.h"

#include <vector>

#include "core/text_search.h"
#include "net/text_blanks.h"

namespace zorvek {
namespace {

// 0-based offset of `what` in `text` at or after `from`, or npos.
std::size_t Find(std::string_view text, std::string_view what, std::size_t from = 0) {
  // FindForward works with 1-based positions, so the start is moved up by one and a found position
  // back down by one.
  long long at = FindForward(text, what, static_cast<long long>(from) + 1, false);
  return at < 0 ? std::string_view::npos : static_cast<std::size_t>(at - 1);
}

// Cuts at each ";": the last item runs to the end; an empty remainder after
// a final ";" gives no item.
std::vector<Text> CutItems(std::string_view list) {
  std::vector<Text> items;
  std::size_t start = 0;
  while (start < list.size()) {
    std::size_t semi = Find(list, ";", start);
    items.emplace_back(list.substr(start, semi - start));
    if (semi == std::string_view::npos) break;
    start = semi + 1;
  }
  return items;
}

bool IsDeletedValue(std::string_view item) {
  return item.ends_with("=deleted") || item.ends_with("=DELETED") || item.ends_with("=Deleted");
}

}  // namespace

Text CookieJar::GetOrSetText(std::string_view text, bool set) {
  if (!set) {
    // Cuts the leading and trailing "; ": "; a=1; b=2; " (length 12) gives "a=1; b=2".
    if (cookieText_.empty() || cookieLength_ - 4 <= 0) return "";
    return cookieText_.substr(2, static_cast<std::size_t>(cookieLength_ - 4));
  }
  Text stored(text);
  if (stored.substr(0, 2) != "; ") stored = "; " + stored;
  // A text ending in ";" gets only the space, so "a=1;" is stored as "; a=1; ".
  if (!stored.ends_with("; ")) stored += stored.back() == ';' ? " " : "; ";
  cookieText_ = stored;
  UpdateLength();
  return Text(text);
}

Text CookieJar::GetValue(std::string_view name, bool withName) const {
  std::size_t at = Find(cookieText_, "; " + Text(name) + "=");
  if (at == Text::npos) return "";
  // Skips "; ", the name and "=", so the value is what lies between there and the next ";".
  std::size_t start = at + 2 + name.size() + 1;
  std::size_t end = Find(cookieText_, ";", start);
  if (end == Text::npos) return "";
  Text value = cookieText_.substr(start, end - start);
  return withName ? Text(name) + "=" + value : value;
}

bool CookieJar::Delete(std::string_view names) {
  bool changed = false;
  for (const Text& item : CutItems(RemoveBlanks(names))) {
    std::size_t eq = item.find('=');
    Text key = eq == Text::npos ? item + "=" : item.substr(0, eq + 1);
    std::size_t at = Find(cookieText_, "; " + key);
    if (at == Text::npos) continue;
    // The entry runs to the "; " that begins the next one; erasing up to there keeps that
    // separator in place for the following entry.
    std::size_t next = Find(cookieText_, "; ", at + 2 + key.size());
    if (next == Text::npos) continue;
    cookieText_.erase(at, next - at);
    changed = true;
  }
  if (changed) UpdateLength();
  return changed;
}

void CookieJar::StartIfEmpty() {
  if (!cookieText_.empty()) return;
  cookieText_ = "; ";
  UpdateLength();
}

bool CookieJar::MergeItem(std::string_view item) {
  std::size_t eq = item.find('=');
  std::string_view name = item.substr(0, eq);
  // True for an item like "a=", which removes an existing cookie and is never added.
  bool emptyValue = eq + 1 == item.size();
  std::size_t at = Find(cookieText_, "; " + Text(name) + "=");
  if (at != Text::npos) {
    std::size_t next = Find(cookieText_, "; ", at + 2 + name.size() + 1);
    if (next == Text::npos) return false;
    if (emptyValue) {
      cookieText_.erase(at, next - at);
    } else {
      // Keeps the leading "; " and rewrites name=value up to the next entry, so the cookie stays
      // where it first arrived.
      cookieText_.replace(at + 2, next - at - 2, item);
    }
    return true;
  }
  // A new cookie whose value is deleted (three spellings) is not added, though an existing one was
  // already replaced above.
  if (emptyValue || IsDeletedValue(item)) return false;
  cookieText_ += Text(item) + "; ";
  return true;
}

bool CookieJar::Merge(std::string_view list) {
  if (list.empty()) return false;
  StartIfEmpty();
  bool changed = false;
  for (const Text& item : CutItems(RemoveBlanks(list))) {
    if (item.find('=') != Text::npos && MergeItem(item)) changed = true;
  }
  if (changed) UpdateLength();
  return changed;
}

bool CookieJar::MergeSetCookie(std::string_view headers) {
  if (headers.empty()) return false;
  StartIfEmpty();
  constexpr std::string_view kName = "Set-Cookie:";
  bool changed = false;
  long long at = FindForward(headers, kName, 1, true);
  while (at > 0) {
    // Converts the 1-based hit to an offset just past "Set-Cookie:"; a line without a line end
    // stops the loop.
    std::size_t start = static_cast<std::size_t>(at - 1) + kName.size();
    std::size_t lineEnd = Find(headers, "\r\n", start);
    if (lineEnd == std::string_view::npos) break;
    // Only the first name=value of the line counts; attributes after its ";" are left out.
    std::size_t semi = Find(headers.substr(0, lineEnd), ";", start);
    std::size_t end = semi == std::string_view::npos ? lineEnd : semi;
    Text item = TrimLeadingBlanks(headers.substr(start, end - start));
    if (item.find('=') != Text::npos && MergeItem(item)) changed = true;
    at = FindForward(headers, kName, static_cast<long long>(end) + 1, true);
  }
  if (changed) UpdateLength();
  return changed;
}

}  // namespace zorvek
