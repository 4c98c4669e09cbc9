// Searching GBK texts: double-byte characters are stepped over as one unit,
// so an occurrence never begins on the trail byte of a character.
#pragma once

#include <string_view>

namespace zorvek {

// Width in bytes of the character that starts at `i` (a lead byte of 0x80 or
// above takes the byte after it when there is one).
inline int GbkCharWidth(std::string_view s, std::size_t i) {
  return (static_cast<unsigned char>(s[i]) >= 0x80 && i + 1 < s.size()) ? 2 : 1;
}

// True when `what` stands at byte offset `at` (0-based) of `s`; with
// ignoreCase the ASCII letters match either case.
bool MatchesAt(std::string_view s, std::size_t at, std::string_view what, bool ignoreCase);

// Forward search from 1-based position `start` (values below 1 count as 1).
// Returns the 1-based position of the first occurrence, or -1.
long long FindForward(std::string_view s, std::string_view what, long long start, bool ignoreCase);

// Backward search limited to the first `limit - 1` bytes: returns the 1-based
// position of the last occurrence lying wholly inside them, or -1.
long long FindBackward(std::string_view s, std::string_view what, long long limit, bool ignoreCase);

}  // namespace zorvek
