/*
 * Checks conversions between GBK, UTF-8 and little-endian UTF-16 held as Bytes. These tests pin
 * down several behaviours. Each route stops at the first zero byte or zero unit. UTF-16 output
 * gets a zero unit appended unless asked not to. Characters a target cannot carry become "?" in
 * GBK or U+FFFD in UTF-8.
 */
#include "core/code_page.h"

#include <gtest/gtest.h>

#include "support/utf8.h"

namespace zorvek {
namespace {

using test::Utf8;

// Builds Bytes from int literals, keeping each value's low eight bits, so byte tables stay
// readable.
Bytes B(std::initializer_list<int> values) {
  Bytes out;
  for (int v : values) out.push_back(static_cast<std::uint8_t>(v));
  return out;
}

TEST(CodePage, GbkAndUtf8RoundTrip) {
  const std::string gbk = "中文abc";
  const std::string utf8 = Utf8(u8"中文abc");
  EXPECT_EQ(ConvertGbkTextToUtf8(gbk), utf8);
  EXPECT_EQ(TextToUtf8Bytes(gbk), utf8);
  EXPECT_EQ(TextToUtf8Bytes2(gbk), ToBytes(utf8));
  EXPECT_EQ(ConvertUtf8TextToGbk(utf8), gbk);
  EXPECT_EQ(ConvertUtf8BytesToGbk(ToBytes(utf8)), gbk);
  EXPECT_EQ(ConvertGbkTextToUtf8("plain ascii"), "plain ascii");
}

TEST(CodePage, StopsAtFirstZeroByte) {
  Bytes body = ToBytes(Utf8(u8"{\"a\":\"中\"}"));
  // The zero lands after the four bytes {"a", so only those four characters come out.
  body.insert(body.begin() + 4, 0);
  EXPECT_EQ(ConvertUtf8BytesToGbk(body), "{\"a\"");
  EXPECT_EQ(ConvertUtf8BytesToGbk(B({0, 'a'})), "");
}

TEST(CodePage, LineBreaksSurviveEveryRoute) {
  const std::string gbk = "第一行\r\n第二行\n";
  EXPECT_EQ(ConvertUtf8TextToGbk(ConvertGbkTextToUtf8(gbk)), gbk);
  EXPECT_EQ(ConvertUtf16ToGbk(TextToUtf16Bytes(gbk)), gbk);
  // UTF-16 output is little-endian and ends with a zero unit after the last character.
  EXPECT_EQ(TextToUtf16Bytes("\r\n"), B({'\r', 0, '\n', 0, 0, 0}));
}

TEST(CodePage, CharacterGbkLacksBecomesQuestionMark) {
  EXPECT_EQ(ConvertUtf8TextToGbk(Utf8(u8"{\"n\":\"a😀b中\"}")), "{\"n\":\"a?b中\"}");
}

TEST(CodePage, MalformedUtf8IsReplacedNotDropped) {
  // A stray continuation byte becomes U+FFFD, which GBK lacks: "?".
  EXPECT_EQ(ConvertUtf8TextToGbk("a\x80z"), "a?z");
}

// A lone surrogate is replaced wherever it stands, the last unit included.
TEST(CodePage, LoneSurrogateBecomesTheDefaultCharacter) {
  // Each case holds UTF-16 bytes with an unpaired high or low surrogate, and the text both the GBK
  // and UTF-8 routes must give.
  const struct {
    Bytes utf16;
    const char* gbk;
    const char* utf8;
  } cases[] = {
      {B({'a', 0, 0x3D, 0xD8}), "a?", "a\xEF\xBF\xBD"},
      {B({0x3D, 0xD8}), "?", "\xEF\xBF\xBD"},
      {B({'a', 0, 0x3D, 0xD8, 'b', 0}), "a?b", "a\xEF\xBF\xBD" "b"},
      {B({'a', 0, 0x00, 0xDE}), "a?", "a\xEF\xBF\xBD"},
      {B({0x3D, 0xD8, 0x3D, 0xD8, 0, 0}), "??", "\xEF\xBF\xBD\xEF\xBF\xBD"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ConvertUtf16ToGbk(c.utf16), c.gbk) << c.gbk;
    EXPECT_EQ(ConvertUtf16ToText(c.utf16, kCodePageUtf8), c.utf8) << c.gbk;
  }
}

TEST(CodePage, TextToUtf16Bytes) {
  EXPECT_EQ(TextToUtf16Bytes(""), Bytes{});
  EXPECT_EQ(TextToUtf16Bytes("a"), B({'a', 0, 0, 0}));
  EXPECT_EQ(TextToUtf16Bytes("中"), B({0x2D, 0x4E, 0, 0}));
  // Passing true leaves off the trailing zero unit.
  EXPECT_EQ(TextToUtf16Bytes("中", true), B({0x2D, 0x4E}));
}

TEST(CodePage, Utf16ToTextIgnoresAfterZeroUnit) {
  EXPECT_EQ(ConvertUtf16ToText(B({'a', 0, 0, 0, 'b', 0})), "a");
  // A leading zero unit makes the result empty.
  EXPECT_EQ(ConvertUtf16ToBytes(B({0, 0, 'b', 0}), kCodePageUtf8), Bytes{});
  EXPECT_EQ(ConvertUtf16ToText(Bytes{}), "");
  EXPECT_EQ(ConvertUtf16ToGbk(B({0x2D, 0x4E, 0x87, 0x65})), "中文");
  // An odd last byte reads as a unit with a zero high byte.
  EXPECT_EQ(ConvertUtf16ToText(B({'a', 0, 'b'})), "ab");
}

TEST(CodePage, CutUtf16AtZero) {
  // A lone byte is less than one unit, so nothing remains.
  EXPECT_EQ(CutUtf16AtZero(B({1})), Bytes{});
  EXPECT_EQ(CutUtf16AtZero(B({'a', 0, 'b', 0, 'c'})), B({'a', 0, 'b', 0}));
  EXPECT_EQ(CutUtf16AtZero(B({0, 0, 'a', 0})), Bytes{});
  // With true, the zero unit that ends the text is kept.
  EXPECT_EQ(CutUtf16AtZero(B({'a', 0, 0, 0, 'b', 0}), true), B({'a', 0, 0, 0}));
}

TEST(CodePage, Utf16FromBytesInCodePages) {
  EXPECT_EQ(ConvertBytesToUtf16(ToBytes("中"), kCodePageGbk), B({0x2D, 0x4E, 0, 0}));
  EXPECT_EQ(ConvertUtf8BytesToUtf16(ToBytes(Utf8(u8"中"))), B({0x2D, 0x4E, 0, 0}));
  EXPECT_EQ(ConvertTextToUtf16(""), Bytes{});
  EXPECT_EQ(ConvertAnsiToUtf16("中"), B({0x2D, 0x4E, 0, 0}));
  EXPECT_EQ(ConvertAnsiToUtf16(""), Bytes{});
}

// The ADODB route reads UTF-16LE, the form TextToUtf16Bytes writes, zero unit included.
TEST(CodePage, AdodbRouteReadsUtf16Le) {
  EXPECT_EQ(BytesToTextViaAdodb(TextToUtf16Bytes("下载 ok")), "下载 ok");
}

}  // namespace
}  // namespace zorvek
