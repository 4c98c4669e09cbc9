/*
 * Trims, strips, joins and searches text in which a blank is either an ASCII space or the two-byte
 * full-width blank. BlankWidthAt and EndsWithBlank report a blank's byte width, so every loop
 * skips whole blanks and never half of the two-byte pair.
 */
#include "net/text_blanks.h"

#include "core/text_search.h"

namespace zorvek {
namespace {

constexpr std::string_view kFullWidthBlank = "\xA1\xA1";

std::size_t BlankWidthAt(std::string_view s, std::size_t i) {
  if (s[i] == ' ') return 1;
  return s.substr(i, 2) == kFullWidthBlank ? 2 : 0;
}

bool EndsWithBlank(std::string_view s, std::size_t& width) {
  if (s.empty()) return false;
  // The comma expression stores the width before returning true, so the caller removes exactly
  // that many bytes.
  if (s.back() == ' ') return width = 1, true;
  if (s.size() >= 2 && s.substr(s.size() - 2) == kFullWidthBlank) return width = 2, true;
  return false;
}

}  // namespace

Text TrimLeadingBlanks(std::string_view text) {
  std::size_t i = 0, w;
  while (i < text.size() && (w = BlankWidthAt(text, i)) > 0) i += w;
  return Text(text.substr(i));
}

Text TrimBlanks(std::string_view text) {
  std::string_view rest = text;
  std::size_t i = 0, w;
  while (i < rest.size() && (w = BlankWidthAt(rest, i)) > 0) i += w;
  rest.remove_prefix(i);
  while (EndsWithBlank(rest, w)) rest.remove_suffix(w);
  return Text(rest);
}

Text RemoveBlanks(std::string_view text) {
  Text out;
  for (std::size_t i = 0; i < text.size();) {
    std::size_t w = BlankWidthAt(text, i);
    if (w > 0) {
      i += w;
      continue;
    }
    // Stepping by whole characters means blanks are only looked for where a character starts.
    int cw = GbkCharWidth(text, i);
    out.append(text.substr(i, static_cast<std::size_t>(cw)));
    i += static_cast<std::size_t>(cw);
  }
  return out;
}

Text JoinText(const std::vector<Text>& items, std::string_view delimiter) {
  Text out;
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (i > 0) out.append(delimiter);
    out += items[i];
  }
  return out;
}

bool ContainsIgnoreCase(std::string_view text, std::string_view what) {
  // FindForward counts positions from 1, so a positive result means a match.
  return FindForward(text, what, 1, true) > 0;
}

}  // namespace zorvek
