/*
 * Checks how the built-in configuration text is read. Each field stands between an opening label
 * followed by "<" and a closing ">" followed by the same label. Its values reach the shared
 * program state and the caption setter, and the document id field is deciphered with the settings
 * key and byte. The tests touching State() share a fixture that resets it after each test.
 * DecodeDocumentId is also tested on its own for its tag check and for stopping at a zero byte.
 */
#include "app/builtin_config.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>

#include "app/builtin_config_text.h"
#include "app/document_id.h"
#include "state/program_state.h"
#include "state/settings.h"

namespace zorvek {
namespace {

// What the operator's encoder does: hex of each byte combined with the
// constant, then the key's tag.
Text EncodeDocumentId(std::string_view id, std::string_view key, std::uint8_t xorByte) {
  Text out;
  char hex[3];
  for (unsigned char c : id) {
    // Upper-case hex of each byte after the XOR: "ab" under 0x37 is 0x61^0x37 = 0x56 and 0x62^0x37
    // = 0x55, so "5655".
    std::snprintf(hex, sizeof hex, "%02X", c ^ xorByte);
    out += hex;
  }
  return out + DocumentIdTag(key);
}

class BuiltInConfigTest : public ::testing::Test {
 protected:
  // Without this reset, values written into the shared state by one test would be seen by the
  // next.
  void TearDown() override { State() = ProgramState{}; }
};

TEST_F(BuiltInConfigTest, ShippedTextFillsStateAndCaption) {
  Text caption = "unchanged";
  // The caption starts as "unchanged", so a setter that is never called shows up as a mismatch.
  ApplyBuiltInConfig([&](const Text& c) { caption = c; });
  EXPECT_EQ(caption, "Zorvek示例客户端 高速下载安装");
  EXPECT_EQ(State().packageFileName, "ZorvekClient.7z");
  EXPECT_EQ(State().officialSiteUrl, "https://zorvek.example.com/");
  EXPECT_EQ(State().documentService, "腾讯文档id");
  // The shipped enciphered id fits the key and byte of the settings table.
  EXPECT_EQ(State().documentId, "DZXJvcnZla0NvbmZpZw");
}

TEST_F(BuiltInConfigTest, FieldsAreFoundByLabelsWhereverTheyStand) {
  const Text text =
      "文档名称<石墨>文档名称下载器标题<标题 > 含>号>下载器标题\r\n"
      "下载器文件名<没有结尾\r\n"
      "网页地址<https://a.example/?x=<1>>网页地址";
  State().packageFileName = "old";
  bool called = false;
  Text caption;
  ApplyConfigText(text, [&](const Text& c) { called = true; caption = c; });
  EXPECT_TRUE(called);
  // The value runs to the ">" that comes just before the closing label, so ">" characters inside
  // it stay.
  EXPECT_EQ(caption, "标题 > 含>号");
  EXPECT_EQ(State().documentService, "石墨");
  EXPECT_EQ(State().packageFileName, "");  // opening label only
  // "<1>" survives because only ">网页地址" ends the value.
  EXPECT_EQ(State().officialSiteUrl, "https://a.example/?x=<1>");
  EXPECT_EQ(State().documentId, "");  // no 下载地址 field
}

TEST_F(BuiltInConfigTest, EmptyTextGivesEmptyValuesAndNoSetterIsFine) {
  State().officialSiteUrl = "https://old.example/";
  // A null setter is accepted, and every field is still overwritten, here with empty text.
  ApplyConfigText("", nullptr);
  EXPECT_EQ(State().officialSiteUrl, "");
  Text caption = "x";
  ApplyConfigText("", [&](const Text& c) { caption = c; });
  EXPECT_EQ(caption, "");
}

TEST_F(BuiltInConfigTest, EncodedIdFieldIsDecodedWithTheSettingsKey) {
  // Encoding with the same key and byte that the decoder takes from Settings() keeps this test
  // independent of their values.
  Text encoded = EncodeDocumentId("shimo-文档-42", Settings().documentIdKey, Settings().documentIdXorByte);
  ApplyConfigText("下载地址<" + encoded + ">下载地址", nullptr);
  EXPECT_EQ(State().documentId, "shimo-文档-42");
}

// The tag skips the first two hex characters and keeps the next nine, upper-cased: "900150983cd…"
// gives "0150983CD".
TEST(DocumentIdTag, IsUpperCaseCharactersThreeToElevenOfTheKeyMd5) {
  // MD5("abc") = 900150983cd24fb0d6963f7d28e17f72
  EXPECT_EQ(DocumentIdTag("abc"), "0150983CD");
}

TEST(DecodeDocumentId, ChecksTheTagBeforeDecoding) {
  const std::string_view key = "Ke钥y密码Ab";
  const Text tag = DocumentIdTag(key);
  Text lowerTag = tag;
  for (char& c : lowerTag) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  // If the tag had no letters, lowering it would change nothing and the lower-case case below
  // would prove nothing.
  ASSERT_NE(lowerTag, tag);
  const Text valid = EncodeDocumentId("DQWxkZXJ", key, 0x37);

  struct Case {
    const char* name;
    Text encoded;
    Text expected;
  };
  const Case cases[] = {
      {"valid", valid, "DQWxkZXJ"},
      {"tag alone decodes to an empty id", tag, ""},
      {"shorter than a tag", tag.substr(1), ""},
      {"empty", "", ""},
      {"lower-case tag", valid.substr(0, valid.size() - 9) + lowerTag, ""},
      {"tag of another key", EncodeDocumentId("DQWxkZXJ", "other", 0x37), ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(DecodeDocumentId(c.encoded, key, 0x37), c.expected) << c.name;
  }
}

TEST(DecodeDocumentId, StopsAtAZeroByteAndKeepsGbk) {
  const std::string_view key = "k";
  // "ab", a byte that decodes to zero, then "cd".
  Text body = EncodeDocumentId("ab", key, 0x37);
  // Drops the tag, then appends "37", which XORs with 0x37 to zero, then "5453" ("cd" under 0x37),
  // then the tag again. Decoding stops at the zero byte, so only "ab" comes back.
  body = body.substr(0, body.size() - 9) + "37" + "5453" + DocumentIdTag(key);
  EXPECT_EQ(DecodeDocumentId(body, key, 0x37), "ab");
  // Bytes above 0x7F, here under 0xA5, decode back byte for byte.
  EXPECT_EQ(DecodeDocumentId(EncodeDocumentId("中文id", key, 0xA5), key, 0xA5), "中文id");
}

}  // namespace
}  // namespace zorvek
