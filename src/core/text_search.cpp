/*
 * Searches GBK text byte by byte. Both directions walk one character at a time with GbkCharWidth
 * and test each start with MatchesAt, which folds only ASCII letters when asked.
 */
#include "core/text_search.h"

#include <algorithm>

namespace zorvek {

namespace {

char FoldAscii(char c) {
  return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

}  // namespace

bool MatchesAt(std::string_view s, std::size_t at, std::string_view what, bool ignoreCase) {
  if (at + what.size() > s.size()) return false;
  for (std::size_t k = 0; k < what.size(); ++k) {
    char a = s[at + k];
    char b = what[k];
    if (ignoreCase ? FoldAscii(a) != FoldAscii(b) : a != b) return false;
  }
  return true;
}

long long FindForward(std::string_view s, std::string_view what, long long start, bool ignoreCase) {
  std::size_t i = static_cast<std::size_t>(std::max<long long>(start, 1) - 1);
  if (i >= s.size()) return -1;
  // A start past the end fails before the empty-needle test, so an empty needle is found at 1 only
  // within the text.
  if (what.empty()) return 1;
  while (i + what.size() <= s.size()) {
    if (MatchesAt(s, i, what, ignoreCase)) return static_cast<long long>(i) + 1;
    i += GbkCharWidth(s, i);
  }
  return -1;
}

long long FindBackward(std::string_view s, std::string_view what, long long limit, bool ignoreCase) {
  // A limit of 1 or less, or an empty text, leaves nothing to search; limit 4 on "abcdef" searches
  // "abc".
  long long considered = std::min<long long>(limit - 1, static_cast<long long>(s.size()));
  if (considered <= 0) return -1;
  if (what.empty()) return 1;
  std::string_view part = s.substr(0, static_cast<std::size_t>(considered));
  long long last = -1;
  // Scanning forward keeps the character boundaries right, and each later hit overwrites last.
  for (std::size_t i = 0; i + what.size() <= part.size(); i += GbkCharWidth(part, i)) {
    if (MatchesAt(part, i, what, ignoreCase)) last = static_cast<long long>(i) + 1;
  }
  return last;
}

}  // namespace zorvek
