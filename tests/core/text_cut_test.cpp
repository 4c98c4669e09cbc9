/*
 * Tests the helpers that cut text between, after or before markers and that replace pairs of
 * texts. Both kinds of helper work on GBK byte strings. The text helpers step over each two-byte
 * GBK character as a unit, so a trail byte equal to a backslash never matches a marker.
 * GetBytesBetween, by contrast, searches plain bytes. A marker that is not found gives an empty
 * result.
 */
#include "core/text_cut.h"

#include <gtest/gtest.h>

namespace zorvek {
namespace {

// "表" is 0xB1 0x5C in GBK: its trail byte is the backslash.
const std::string kBiao = "\xB1\x5C";

struct BetweenCase {
  const char* name;
  std::string text, left, right;
  long long start;
  bool ignoreCase;
  std::string expected;
};

// In a marker, #引号 stands for a double quote mark, but the same mark inside the text is left as it
// is. An empty left marker means the result starts at the text's start, while an empty right
// marker gives an empty result.
TEST(GetTextBetween, Cases) {
  const BetweenCase cases[] = {
      {"plain", "a[x]b", "[", "]", 0, false, "x"},
      {"quote mark in marker", "url\":\"http://h/f\",", "url#引号:#引号", "#引号,", 0, false, "http://h/f"},
      {"text holding the mark itself is not changed", "k=#引号v;", "k=", ";", 0, false, "#引号v"},
      {"left marker ends the text", "abc[", "[", "]", 0, false, ""},
      {"empty right marker", "a[x]b", "[", "", 0, false, ""},
      {"empty left marker", "xyz]rest]", "", "]", 0, false, "xyz"},
      {"right directly after left", "a[]b", "[", "]", 0, false, ""},
      {"ignore case keeps text's case", "{\"DownloadUrl\":\"Http://X\"}", "\"downloadurl\":\"", "\"", 0, true,
       "Http://X"},
      {"case matters by default", "{\"DownloadUrl\":\"x\"}", "\"downloadurl\":\"", "\"", 0, false, ""},
      {"start skips earlier marker", "[a][b]", "[", "]", 2, false, "b"},
      {"negative start searches from first byte", "[a][b]", "[", "]", -5, false, "a"},
      {"start beyond end", "[a]", "[", "]", 9, false, ""},
      {"backslash inside a character is no marker", kBiao + "\\v\\", "\\", "\\", 0, false, "v"},
      {"missing left", "abc", "<", ">", 0, false, ""},
      {"missing right", "a<bc", "<", ">", 0, false, ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(GetTextBetween(c.text, c.left, c.right, c.start, c.ignoreCase), c.expected) << c.name;
  }
}

struct CutCase {
  const char* name;
  std::string text, delimiter;
  long long start;
  std::string expected;
};

// With start 0 the last occurrence is used. A positive start leaves that many bytes at the end out
// of the backward search. On a/b/c, start 2 leaves out /c, so the first / is found and b/c comes
// back.
TEST(GetTextAfter, Cases) {
  const CutCase cases[] = {
      {"last occurrence by default", "https://h/s/abc", "/", 0, "abc"},
      {"start -1 takes the first", "a/b/c", "/", -1, "b/c"},
      {"start -n searches from byte n", "a/b/c", "/", -3, "c"},
      {"positive start leaves last bytes out", "a/b/c", "/", 2, "b/c"},
      {"leaving out every occurrence", "a/bc", "/", 3, ""},
      {"empty delimiter gives whole text", "abc", "", 0, "abc"},
      {"delimiter ends the text", "abc/", "/", 0, ""},
      {"missing", "abc", "/", 0, ""},
      {"trail byte is not a delimiter", "a\\" + kBiao + "b", "\\", 0, kBiao + "b"},
      {"empty text", "", "/", 0, ""},
  };
  for (const auto& c : cases) EXPECT_EQ(GetTextAfter(c.text, c.delimiter, c.start), c.expected) << c.name;
}

// Here start 0 finds the first occurrence and -1 finds the last. -2 on a/b/c/ leaves out c/, so
// the last / before it gives a/b.
TEST(GetTextBefore, Cases) {
  const CutCase cases[] = {
      {"first occurrence by default", "a/b/c", "/", 0, "a"},
      {"start -1 takes the last", "a/b/c", "/", -1, "a/b"},
      {"start -2 leaves two bytes out", "a/b/c/", "/", -2, "a/b"},
      {"start n searches from byte n", "a/b/c", "/", 3, "a/b"},
      {"start 0 counts as 1", "/abc", "/", 0, ""},
      {"empty delimiter gives empty", "abc", "", 0, ""},
      {"missing", "abc", "/", 0, ""},
      {"trail byte is not a delimiter", kBiao + "x\\y", "\\", 0, kBiao + "x"},
  };
  for (const auto& c : cases) EXPECT_EQ(GetTextBefore(c.text, c.delimiter, c.start), c.expected) << c.name;
}

TEST(GetTextAfter, IgnoreCase) {
  EXPECT_EQ(GetTextAfter("xKEYv", "key", 0, true), "v");
  EXPECT_EQ(GetTextAfter("xKEYv", "key", 0, false), "");
  EXPECT_EQ(GetTextBefore("xKEYv", "key", 0, true), "x");
}

TEST(ReplaceTextPairs, Cases) {
  // Case-insensitive by default.
  EXPECT_EQ(ReplaceTextPairs("aXbxc", std::nullopt, 1, false, {{"x", "-"}}), "a-b-c");
  // True in the fourth argument makes the search match case, so the upper-case X stays.
  EXPECT_EQ(ReplaceTextPairs("aXbxc", std::nullopt, 1, true, {{"x", "-"}}), "aXb-c");
  // Pairs run in order on the running result.
  EXPECT_EQ(ReplaceTextPairs("a1", std::nullopt, 1, false, {{"1", "2"}, {"2", "3"}}), "a3");
  // Replaced text is not searched again by the same pair.
  EXPECT_EQ(ReplaceTextPairs("aa", std::nullopt, 1, false, {{"a", "aa"}}), "aaaa");
  // Counts per pair; 0 replaces nothing.
  EXPECT_EQ(ReplaceTextPairs("xxxx", 2, 1, false, {{"x", "y"}}), "yyxx");
  EXPECT_EQ(ReplaceTextPairs("xxxx", 0, 1, false, {{"x", "y"}}), "xxxx");
  // Start position: bytes in front are copied unchanged; 0 and below count as 1.
  EXPECT_EQ(ReplaceTextPairs("xxxx", std::nullopt, 3, false, {{"x", "y"}}), "xxyy");
  EXPECT_EQ(ReplaceTextPairs("xx", std::nullopt, -4, false, {{"x", "y"}}), "yy");
  // Empty find text leaves the text; empty replacement deletes.
  EXPECT_EQ(ReplaceTextPairs("abc", std::nullopt, 1, false, {{"", "z"}, {"b", ""}}), "ac");
  // A trail byte never starts an occurrence.
  EXPECT_EQ(ReplaceTextPairs(kBiao + "\\", std::nullopt, 1, false, {{"\\", "/"}}), kBiao + "/");
  // Two fixed fragments removed from a share link.
  EXPECT_EQ(ReplaceTextPairs("https://h/s/abc?pwd=1#list", std::nullopt, 1, false, {{"?pwd=1", ""}, {"#list", ""}}),
            "https://h/s/abc");
}

TEST(GetBytesBetween, Cases) {
  auto b = [](const std::string& s) { return ToBytes(s); };
  Bytes data = b(std::string("\x00\"n\":\"f\xB1\\\"", 10) + ",");
  // The zero byte at the front does not end the data, and the GBK lead byte 0xB1 with the
  // backslash after it is kept as plain bytes.
  EXPECT_EQ(GetBytesBetween(data, b("\"n\":\""), b("\"")), b("f\xB1\\"));
  EXPECT_EQ(GetBytesBetween(b("ab[]c"), b("["), b("]")), Bytes{});
  EXPECT_EQ(GetBytesBetween(b("abc]"), b("["), b("]")), Bytes{});
  EXPECT_EQ(GetBytesBetween(b("[abc"), b("["), b("]")), Bytes{});
  // Unlike GetTextBetween, an empty left marker gives an empty result here.
  EXPECT_EQ(GetBytesBetween(b("[a]"), b(""), b("]")), Bytes{});
  // Plain byte search: a trail byte may begin an occurrence here.
  EXPECT_EQ(GetBytesBetween(b(kBiao + "x\\"), b("\\"), b("\\")), b("x"));
  // The start position applies to both searches; the second counts within the rest.
  EXPECT_EQ(GetBytesBetween(b("[a][]x]"), b("["), b("]"), 2), b("]x"));
  EXPECT_EQ(GetBytesBetween(b("[a]"), b("["), b("]"), 9), Bytes{});
}

}  // namespace
}  // namespace zorvek
