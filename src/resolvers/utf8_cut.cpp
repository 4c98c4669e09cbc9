/*
 * Cuts values between ASCII markers out of UTF-8 replies by a plain search that moves one byte at
 * a time.
 */
#include "resolvers/utf8_cut.h"

#include "core/text_search.h"

namespace zorvek {
namespace {

std::size_t FindBytes(std::string_view text, std::string_view what, std::size_t from, bool ignoreCase) {
  // Adding on the left side keeps the bound from wrapping when what is longer than text.
  for (std::size_t i = from; i + what.size() <= text.size(); ++i) {
    if (MatchesAt(text, i, what, ignoreCase)) return i;
  }
  return std::string_view::npos;
}

}  // namespace

Text CutUtf8Between(std::string_view text, std::string_view left, std::string_view right, bool ignoreCase) {
  std::size_t at = FindBytes(text, left, 0, ignoreCase);
  if (at == std::string_view::npos) return {};
  std::size_t from = at + left.size();
  std::size_t end = FindBytes(text, right, from, ignoreCase);
  // A missing right marker gives empty text even when left was found.
  return end == std::string_view::npos ? Text() : Text(text.substr(from, end - from));
}

}  // namespace zorvek
