// Cutting values out of larger texts by markers, and chained replacement.
// All routines are pure: a marker that is not found gives an empty result.
#pragma once

#include <optional>

#include "core/text.h"

namespace zorvek {

// Text between the first `left` found at or after `start` and the first
// `right` after it. Inside either marker "#引号" stands for a double quote.
Text GetTextBetween(std::string_view text, std::string_view left, std::string_view right,
                    long long start = 0, bool ignoreCase = false);

// Text after `delimiter`: by default after its last occurrence. A negative
// start -n takes the first occurrence at or after byte n; a start n > 0
// leaves the last n bytes out of the backward search.
Text GetTextAfter(std::string_view text, std::string_view delimiter, long long start = 0,
                  bool ignoreCase = false);

// Text before `delimiter`: by default before its first occurrence at or after
// byte `start`. A negative start searches backward (-1: last occurrence).
Text GetTextBefore(std::string_view text, std::string_view delimiter, long long start = 0,
                   bool ignoreCase = false);

struct ReplacePair {
  std::string_view find;
  std::string_view replacement;
};

// Applies up to five replacement pairs in turn, each to the running result.
// Without a count every occurrence is replaced; with one, at most that many
// per pair. Matching ignores ASCII case unless `matchCase` is set.
Text ReplaceTextPairs(std::string_view text, std::optional<long long> count, long long start,
                      bool matchCase, std::initializer_list<ReplacePair> pairs);

// Bytes between the first `left` and the next `right` (plain byte search).
Bytes GetBytesBetween(const Bytes& data, const Bytes& left, const Bytes& right, long long start = 0);

}  // namespace zorvek
