/*
 * Tests the Base64, URL and hex encoders and decoders on fixed inputs. The decoders are lenient:
 * Base64 skips blanks and line breaks and decodes groups without closing fill. Hex-to-integer
 * reading skips characters that are not hex digits.
 */
#include <gtest/gtest.h>

#include "core/base64.h"
#include "core/hex_text.h"
#include "core/url_encode.h"
#include "support/utf8.h"

namespace zorvek {
namespace {

Bytes B(std::string_view s) { return ToBytes(s); }

// Output is filled with = to a multiple of four characters: one byte gives two characters and ==,
// two bytes give three and =.
TEST(Base64, EncodesWithClosingFill) {
  EXPECT_EQ(EncodeBase64({}), "");
  EXPECT_EQ(EncodeBase64(B("a")), "YQ==");
  EXPECT_EQ(EncodeBase64(B("ab")), "YWI=");
  EXPECT_EQ(EncodeBase64(B("abc")), "YWJj");
  EXPECT_EQ(EncodeBase64({0xFB, 0xFF, 0x00, 0x3E}), "+/8APg==");
}

struct DecodeCase {
  const char* name;
  std::string text;
  bool trim;
  std::string expected;
};

// A group cut short without = still yields three bytes, the missing ones as zeros: YQ gives a and
// two zero bytes. trim strips trailing zero bytes, including real ones, so AAAA becomes empty.
TEST(Base64, DecodesByItsGroupRules) {
  const DecodeCase cases[] = {
      {"empty", "", false, ""},
      {"padded one byte", "YQ==", false, "a"},
      {"padded two bytes", "YWI=", false, "ab"},
      {"whole groups", "YWJjZGVm", false, "abcdef"},
      {"unpadded one byte keeps two zeros", "YQ", false, std::string("a\0\0", 3)},
      {"unpadded two bytes keeps one zero", "YWI", false, std::string("ab\0", 3)},
      {"trim removes the zeros", "YQ", true, "a"},
      {"trim of zeros only", "AAAA", true, ""},
      {"blanks anywhere", " YW Jj ", false, "abc"},
      {"full-width blanks", "YW　Jj", false, "abc"},
      {"CR LF pairs anywhere", "YW\r\nJj\r\nZGVm\r\n", false, "abcdef"},
      {"blank inside CR LF joins the pair", "YWJj\r \n", false, "abc"},
      {"lone LF after whole groups", "YWJjZGVm\n", false, "abcdef"},
      {"lone CR after whole groups", "YWJj\r", false, "abc"},
      {"binary", "+/8APg==", false, std::string("\xFB\xFF\x00\x3E", 4)},
  };
  for (const DecodeCase& c : cases) {
    // Compared as text with explicit lengths, so zero bytes inside the result count.
    EXPECT_EQ(ToText(DecodeBase64(c.text, c.trim)), c.expected) << c.name;
  }
}

TEST(Base64, EarlierGroupsAreNeverShortened) {
  // A fill mark in the middle ends that group only: it still yields three
  // bytes, and the group after it decodes normally.
  Bytes out = DecodeBase64("YQ==YWJj");
  ASSERT_EQ(out.size(), 6u);
  EXPECT_EQ(out[0], 'a');
  EXPECT_EQ(ToText(Bytes(out.begin() + 3, out.end())), "abc");
}

// Letters, digits, - and . pass unchanged. A space becomes +, a zero byte is dropped, and other
// bytes become % with two upper-case hex digits. keepMarks lets only ' ( ) * through, not = & / ?
// % + !.
TEST(UrlEncode, BytesByClass) {
  struct Case {
    std::string in;
    bool keepMarks;
    std::string expected;
  } cases[] = {
      {"Az09-.", false, "Az09-."},
      {"a_b~c", false, "a%5Fb%7Ec"},
      {"a b", false, "a+b"},
      {std::string("a\0b", 3), false, "ab"},
      {"'()*", false, "%27%28%29%2A"},
      {"'()*", true, "'()*"},
      {"=&/?%+!", true, "%3D%26%2F%3F%25%2B%21"},
      {"\xFF\x80", false, "%FF%80"},
  };
  for (const Case& c : cases) EXPECT_EQ(UrlEncodeBytes(B(c.in), c.keepMarks), c.expected) << c.in;
  EXPECT_EQ(UrlEncodeBytes({}, true), "");
}

TEST(UrlEncode, ChineseAsGbkOrUtf8) {
  // By default the text is turned into GBK bytes, and the third argument selects UTF-8 instead.
  // The second argument is keepMarks, as the apostrophe case shows.
  EXPECT_EQ(UrlEncodeText("中文 x"), "%D6%D0%CE%C4+x");
  EXPECT_EQ(UrlEncodeText("中文 x", false, true), "%E4%B8%AD%E6%96%87+x");
  EXPECT_EQ(UrlEncodeText("it's", true, true), "it's");
}

TEST(Hex, EncodesUpperCase) {
  EXPECT_EQ(EncodeHexUpper({0x00, 0xAB, 0x5f}), "00AB5F");
  EXPECT_EQ(EncodeHexUpper({}), "");
}

// Each hex digit shifts the value left four bits, and other characters are skipped: 12-34 56:7
// reads as 1234567. Sixteen digits with the top bit set wrap into the negative range.
TEST(Hex, TextToInt64) {
  struct Case {
    const char* text;
    std::int64_t expected;
  } cases[] = {
      {"", 0},
      {"xyz", 0},
      {"ff", 255},
      {"F0123456789abcdef", 0x0123456789ABCDEF},  // 17 digits: the first is ignored
      {"12-34 56:7", 0x1234567},
      {"ffffffffffffffff", -1},
      {"8000000000000000", INT64_MIN},
  };
  for (const Case& c : cases) EXPECT_EQ(HexTextToInt64(c.text), c.expected) << c.text;
}

TEST(Hex, DecodesPairs) {
  EXPECT_EQ(DecodeHexText(""), Bytes{});
  EXPECT_EQ(DecodeHexText("0aFf1"), (Bytes{0x0A, 0xFF, 0x01}));  // odd count: last digit alone
  EXPECT_EQ(DecodeHexText("g1zz1-"), (Bytes{0x01, 0x00, 0x01}));
}

}  // namespace
}  // namespace zorvek
