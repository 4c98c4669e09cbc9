/*
 * Implements the marker cutters and chained replacement on top of the GBK search routines. The
 * text cutters turn the 1-based positions from FindForward and FindBackward into 0-based
 * substrings, while the byte cutter uses its own 0-based search. The markers of GetTextBetween
 * first go through ReplaceTextPairs, with every occurrence replaced and case kept, to expand the
 * quote mark.
 */
#include "core/text_cut.h"

#include <algorithm>

#include "core/text_search.h"

namespace zorvek {

namespace {

// Callers write "#引号" inside markers where the marker holds a double quote.
Text ExpandQuoteMarks(std::string_view marker) {
  return ReplaceTextPairs(marker, std::nullopt, 1, true, {{"#引号", "\""}});
}

// Copies the bytes before from untouched, then walks one GBK character at a time, so a match never
// starts on a trail byte; left is -1 for no limit. Example: with count 1 and find "X" in "aXaXa",
// the first X is replaced, left drops to 0, the loop breaks, and "aXa" is copied as is.
Text ReplaceOnePair(std::string_view text, std::optional<long long> count, std::size_t from,
                    bool matchCase, const ReplacePair& pair) {
  if (pair.find.empty() || text.empty() || from >= text.size()) return Text(text);
  long long left = count ? *count : -1;
  Text out(text.substr(0, from));
  std::size_t i = from;
  while (i < text.size()) {
    // MatchesAt takes ignoreCase, hence the negated matchCase.
    if (left != 0 && MatchesAt(text, i, pair.find, !matchCase)) {
      out.append(pair.replacement);
      i += pair.find.size();
      if (left > 0) --left;
      continue;
    }
    // Once the count is used up, the rest is copied in one piece, so a count of 0 leaves the text
    // unchanged.
    if (left == 0) break;
    int width = GbkCharWidth(text, i);
    out.append(text.substr(i, width));
    i += width;
  }
  out.append(text.substr(std::min(i, text.size())));
  return out;
}

// Plain byte search from 0-based offset `from`; an empty needle is never found.
long long FindBytes(const Bytes& data, std::size_t from, const Bytes& needle) {
  if (needle.empty() || from >= data.size()) return -1;
  auto it = std::search(data.begin() + static_cast<long>(from), data.end(), needle.begin(), needle.end());
  return it == data.end() ? -1 : it - data.begin();
}

}  // namespace

Text GetTextBetween(std::string_view text, std::string_view left, std::string_view right,
                    long long start, bool ignoreCase) {
  Text l = ExpandQuoteMarks(left);
  Text r = ExpandQuoteMarks(right);
  long long at = FindForward(text, l, start, ignoreCase);
  if (at < 0) return {};
  // Positions here are 1-based: for "a[bc]d" with "[" and "]", at is 2, p is 3 and end is 5, so
  // the result is the two bytes "bc".
  long long p = at + static_cast<long long>(l.size());
  long long end = FindForward(text, r, p, ignoreCase);
  if (end < 0 || end <= p) return {};
  return Text(text.substr(static_cast<std::size_t>(p - 1), static_cast<std::size_t>(end - p)));
}

Text GetTextAfter(std::string_view text, std::string_view delimiter, long long start, bool ignoreCase) {
  long long length = static_cast<long long>(text.size());
  // Start 0 searches the whole text backward. Start 2 on "a/b/c" limits the search to "a/b", finds
  // "/" at 2, and gives "b/c".
  long long at = start < 0 ? FindForward(text, delimiter, -start, ignoreCase)
                           : FindBackward(text, delimiter, length - start + 1, ignoreCase);
  if (at < 0) return {};
  std::size_t from = static_cast<std::size_t>(at - 1) + delimiter.size();
  return from >= text.size() ? Text() : Text(text.substr(from));
}

Text GetTextBefore(std::string_view text, std::string_view delimiter, long long start, bool ignoreCase) {
  long long length = static_cast<long long>(text.size());
  long long at;
  if (start >= 0) {
    at = FindForward(text, delimiter, start, ignoreCase);
  } else {
    // -1 needs its own case, since length + start + 1 would drop the last byte; any other -n
    // searches the first length - n bytes.
    long long limit = start == -1 ? length + 1 : length + start + 1;
    at = FindBackward(text, delimiter, limit, ignoreCase);
  }
  if (at < 0) return {};
  return Text(text.substr(0, static_cast<std::size_t>(at - 1)));
}

Text ReplaceTextPairs(std::string_view text, std::optional<long long> count, long long start,
                      bool matchCase, std::initializer_list<ReplacePair> pairs) {
  std::size_t from = static_cast<std::size_t>(std::max<long long>(start, 1) - 1);
  // A negative count becomes 0, which replaces nothing.
  if (count && *count < 0) count = 0;
  Text result(text);
  // Each pair works on the previous pair's output, so text that one replacement inserts can be
  // replaced by a later pair.
  for (const ReplacePair& pair : pairs) result = ReplaceOnePair(result, count, from, matchCase, pair);
  return result;
}

Bytes GetBytesBetween(const Bytes& data, const Bytes& left, const Bytes& right, long long start) {
  std::size_t from = static_cast<std::size_t>(std::max<long long>(start, 1) - 1);
  long long at = FindBytes(data, from, left);
  if (at < 0) return {};
  // rest begins right after the left marker, so end is an offset into rest.
  Bytes rest(data.begin() + at + static_cast<long>(left.size()), data.end());
  long long end = FindBytes(rest, from, right);
  if (end < 0) return {};
  return Bytes(rest.begin(), rest.begin() + end);
}

}  // namespace zorvek
