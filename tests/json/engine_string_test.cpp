#include "json/engine_string.h"

#include <gtest/gtest.h>

#include "support/utf8.h"

namespace zorvek {
namespace {

using test::Utf8;

TEST(EngineString, ConvertsEachWayAndJoinsSurrogates) {
  EXPECT_EQ(GbkToEngineString("中文 ok"), Utf8(u8"中文 ok"));
  const std::pair<std::string, Text> cases[] = {
      {Utf8(u8"中文 ok"), "中文 ok"},
      {"\xED\xA0\xBD\xED\xB8\x80", "?"},  // U+1F600 as two encoded surrogates
      {Utf8(u8"a😀b"), "a?b"},            // the same as four bytes
      {"\xED\xA0\xBDx", "?x"},            // a lone surrogate
      {"a\xFF" "b", "a?b"},               // a byte that starts nothing
      {"ab\xE4\xB8", "ab?"},              // a cut sequence
      {std::string("a\0b", 3), "a"},      // texts end at a zero
      {"", ""},
  };
  for (const auto& [engine, gbk] : cases) EXPECT_EQ(EngineStringToGbk(engine), gbk) << engine;
}

}  // namespace
}  // namespace zorvek
