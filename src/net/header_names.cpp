/*
 * Re-cases header names and reads header values. NormalizeHeaderNames splits the block at line
 * breaks and drops lines without a colon. NormalizeHeaderName rebuilds each kept name part by part
 * through CapitalizeFirstLetter, and the lines are joined with CRLF.
 */
#include "net/header_names.h"

#include <vector>

#include "net/text_blanks.h"

namespace zorvek {

Text CapitalizeFirstLetter(std::string_view text) {
  Text out(text);
  if (!out.empty() && out[0] >= 'a' && out[0] <= 'z') out[0] = static_cast<char>(out[0] - 'a' + 'A');
  return out;
}

namespace {

Text NormalizeHeaderName(std::string_view name) {
  // Split by hand: every part counts here, the empty one after a trailing "-" too.
  Text out;
  std::size_t start = 0;
  for (;;) {
    std::size_t dash = name.find('-', start);
    // When no dash is left, dash - start wraps to a huge count and substr clamps it, so the last
    // part runs to the end: for "x-my" at start 2, this takes "my".
    out += CapitalizeFirstLetter(name.substr(start, dash - start));
    if (dash == std::string_view::npos) break;
    out += '-';
    start = dash + 1;
  }
  return out;
}

}  // namespace

Text NormalizeHeaderNames(std::string_view headers) {
  std::vector<Text> kept;
  for (const Text& line : SplitAtLineBreaks(headers)) {
    std::size_t colon = line.find(':');
    if (colon == Text::npos) continue;
    // Only the name before the first colon is re-cased; the colon and value follow unchanged.
    kept.push_back(NormalizeHeaderName(std::string_view(line).substr(0, colon)) + line.substr(colon));
  }
  return JoinText(kept, "\r\n");
}

Text TextAfterColon(std::string_view text) {
  std::size_t colon = text.find(':');
  // Input without a colon yields empty text, not the whole input.
  if (colon == std::string_view::npos) return "";
  return TrimBlanks(text.substr(colon + 1));
}

}  // namespace zorvek
