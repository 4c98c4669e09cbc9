/*
 * Splits by moving a start offset forward. SplitText asks FindForward, case-sensitive and
 * GBK-aware, for each next delimiter, while SplitAtLineBreaks scans raw bytes for CR or LF.
 */
#include "core/text_split.h"

#include <algorithm>

#include "core/text_search.h"

namespace zorvek {

std::vector<Text> SplitText(std::string_view text, std::string_view delimiter) {
  std::vector<Text> pieces;
  std::size_t from = 0;
  while (from < text.size()) {
    long long found = FindForward(text, delimiter, static_cast<long long>(from) + 1, false);
    // An empty delimiter gives the whole rest as one piece instead of looping.
    if (found < 0 || delimiter.empty()) {
      pieces.emplace_back(text.substr(from));
      break;
    }
    std::size_t at = static_cast<std::size_t>(found - 1);
    pieces.emplace_back(text.substr(from, at - from));
    // When the delimiter ends the text, from reaches the size and no empty piece follows.
    from = at + delimiter.size();
  }
  return pieces;
}

std::vector<Text> SplitAtLineBreaks(std::string_view text) {
  std::vector<Text> pieces;
  std::size_t from = 0;
  while (from < text.size()) {
    std::size_t at = std::min(text.find_first_of("\r\n", from), text.size());
    pieces.emplace_back(text.substr(from, at - from));
    // CR LF counts as one break; the at + 1 test keeps a final lone CR in range.
    bool crlf = at + 1 < text.size() && text[at] == '\r' && text[at + 1] == '\n';
    from = at + (crlf ? 2 : 1);
  }
  return pieces;
}

}  // namespace zorvek
